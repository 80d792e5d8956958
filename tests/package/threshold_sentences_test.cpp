// The thresholds as the help and the manual page explain them: one sentence
// each, the same in both, says what the sheet shows once the threshold is
// typed back into its field; the sentences are the table the handout shows
// too (core/threshold_sentences.h). Each sentence is checked by doing just that, in
// both editions, for the help's worked example and further calculations,
// and so are the help's words on the example's thresholds of 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/calc_record.h"
#include "core/threshold_sentences.h"
#include "platform/cp437.h"
#include "tests/helpers.h"
#include "tests/matchers.h"

namespace lora::core {
namespace {

using lora::testing::ContainsBytes;

// Text with every run of blanks and line ends as one blank.
std::string OneLine(const std::string& text) { return std::regex_replace(text, std::regex(R"(\s+)"), " "); }

// The help file in UTF-8, in words.
std::string HelpWords() {
  std::string words;
  for (const std::string& line : lora::testing::CrLfLines(lora::testing::ReadFile(std::string(LORA_SOURCE_DATA_DIR) + "/LORANDIX.HLP")))
    words += platform::Cp437ToUtf8(line) + "\n";  // code page 437 has glyphs for CR and LF
  EXPECT_FALSE(words.empty());
  return OneLine(words);
}

// The manual page as man shows it in UTF-8, each paragraph on one line (so
// that no word is broken), in words.
std::string ManualWords() {
  const std::string command = "env -i PATH=\"$PATH\" LANG=C.UTF-8 groff -mandoc -Tutf8 -P-cbou -rLL=2000n '" +
                              std::string(LORA_MAN_DIR) + "/lorandix.1' 2>&1";
  const lora::testing::CommandRun run = lora::testing::RunCommand(command);
  EXPECT_TRUE(run.Ok()) << run.out;
  return OneLine(run.out);
}

// What the sentence says the sheet shows once the threshold is typed back.
enum class Shows {
  ProfitMarginIsProfitRate,  // Gewinnspanne = Gewinnsatz
  ProfitIsZero,              // Gewinn 0
  MarginIsZero,              // Deckungsbeitrag 0
  MarginIsTarget,            // Deckungsbeitrag = the field Deckungsbeitrag
  MarginIsOverheadBefore,    // Deckungsbeitrag = the Gemeinkosten shown before
};

// Where the sentence holds: always, with copies sold entered (the print run
// is given), or without.
enum class When { Always, CopiesSold, NoCopiesSold };

// One of the sentences (core/threshold_sentences.h, which the handout
// shows too), with what it claims in terms of the sheet.
struct Sentence {
  const char* label;  // the threshold the sentence follows; empty where it names them itself
  std::string text;   // UTF-8
  int ThresholdRows::*row;
  int field;             // typed as: PriceField or CopiesSoldField
  bool sameProduction;   // "bei gleichen Herstellungskosten"
  When when;
  Shows shows;
};

// What each threshold's sentence claims, by its row.
struct Claimed {
  int ThresholdRows::*row;
  int field;
  bool sameProduction;
  When when;
  Shows shows;
};
const Claimed Claims[] = {
    {&ThresholdRows::dsPrice, PriceField, false, When::Always, Shows::ProfitMarginIsProfitRate},
    {&ThresholdRows::minPrice1, PriceField, false, When::Always, Shows::ProfitIsZero},
    {&ThresholdRows::minPrice2, PriceField, false, When::Always, Shows::MarginIsZero},
    {&ThresholdRows::dbPrice, PriceField, false, When::Always, Shows::MarginIsTarget},
    {&ThresholdRows::dsCopies, CopiesSoldField, false, When::Always, Shows::ProfitMarginIsProfitRate},
    {&ThresholdRows::cover1, CopiesSoldField, true, When::CopiesSold, Shows::MarginIsOverheadBefore},
    {&ThresholdRows::cover2, CopiesSoldField, true, When::CopiesSold, Shows::MarginIsZero},
    {&ThresholdRows::sale1, CopiesSoldField, false, When::Always, Shows::ProfitIsZero},
    {&ThresholdRows::sale2, CopiesSoldField, false, When::Always, Shows::MarginIsZero},
    {&ThresholdRows::dbCopies, CopiesSoldField, false, When::Always, Shows::MarginIsTarget},
};

// The sentences of the one table, each with its claim; every threshold of
// the table has one, and the sentence without copies sold claims for both
// Deckungsauflagen.
const std::vector<Sentence>& Sentences() {
  static const std::vector<Sentence> sentences = [] {
    std::vector<Sentence> all;
    for (const ThresholdSentence& t : ThresholdSentences()) {
      const Claimed* claim = nullptr;
      for (const Claimed& c : Claims)
        if (c.row == t.row) claim = &c;
      EXPECT_NE(claim, nullptr) << t.name << " has no claim to check";
      if (claim == nullptr) continue;
      all.push_back({t.name, platform::Cp437ToUtf8(t.sentence), t.row, claim->field, claim->sameProduction,
                     claim->when, claim->shows});
    }
    const std::string none = platform::Cp437ToUtf8(NoCopiesSoldSentence());
    all.push_back({"", none, &ThresholdRows::cover1, CopiesSoldField, false, When::NoCopiesSold, Shows::ProfitIsZero});
    all.push_back({"", none, &ThresholdRows::cover2, CopiesSoldField, false, When::NoCopiesSold, Shows::MarginIsZero});
    return all;
  }();
  return sentences;
}

constexpr Edition Editions[] = {Edition::General, Edition::Vga};
const char* Name(Edition e) { return e == Edition::Vga ? "lorapix" : "lorandix"; }

// The worked example of the help, with some inputs changed.
CalcRecord Example(Edition e, const std::vector<std::pair<int, double>>& changes = {}) {
  CalcRecord record = MakeCalcRecord(e);
  const std::map<int, double> inputs = {{0, 20},    {1, 1000},   {2, 50},   {3, 40},   {4, 0.5},  {5, 1000},
                                        {6, 3000},  {7, 4},      {13, 10},  {17, 1500}, {18, 200}, {19, 100}};
  for (auto [i, value] : inputs) record.inputs[i] = value;
  const double rates[] = {7, 10, 5, 20, 10};
  for (int n = 1; n <= ConstantCount; ++n) {
    if (HasConstants(e))
      record.constants[FirstConstant - 1 + n] = rates[n - 1];
    else
      record.inputs[FirstRateField - 1 + n] = rates[n - 1];
  }
  if (e == Edition::Vga) record.inputs[TargetMarginField] = 2000;
  for (auto [i, value] : changes) record.inputs[i] = value;
  return record;
}

ResultTable Calculated(const CalcRecord& record) {
  ResultTable results = MakeResultTable(record.edition);
  Calculate(record, results);
  return results;
}

struct Calculation {
  const char* name;
  std::vector<std::pair<int, double>> changes;
};
const Calculation Calculations[] = {
    {"the worked example", {}},
    {"the example at a price of 45", {{PriceField, 45}}},
    {"the example at a price of 45, guarantee 2500", {{PriceField, 45}, {GuaranteeField, 2500}}},
    {"the example without copies sold", {{CopiesSoldField, 0}}},
};

TEST(ThresholdSentences, EachStandsAfterItsThresholdInTheHelpAndInTheManualPage) {
  const std::string help = HelpWords();
  const std::string manual = ManualWords();
  for (const Sentence& s : Sentences()) {
    SCOPED_TRACE(std::string(s.label) + ": " + s.text);
    std::vector<std::string> forms;
    if (*s.label == '\0') {
      forms = {s.text};
    } else {
      for (const char* only : {"", "(LORAPIX) ", "(lorapix) "}) forms.push_back(std::string(s.label) + " " + only + s.text);
    }
    for (const auto& [where, text] : {std::pair{"the help", &help}, std::pair{"the manual page", &manual}}) {
      const bool found = std::any_of(forms.begin(), forms.end(), [&](const std::string& f) {
        return text->find(f) != std::string::npos;
      });
      EXPECT_TRUE(found) << where << " lacks the sentence";
    }
  }
}

// What the sentence's figure is on the sheet, and what it says it is.
std::pair<double, double> Claim(const Sentence& s, const CalcRecord& typed, const ResultTable& before,
                                const ResultTable& after) {
  switch (s.shows) {
    case Shows::ProfitMarginIsProfitRate:
      return {after.values[ProfitPercentRow], K(typed, 5)};
    case Shows::ProfitIsZero:
      return {after.values[ProfitRow], 0};
    case Shows::MarginIsZero:
      return {after.values[MarginRow], 0};
    case Shows::MarginIsTarget:
      return {after.values[MarginRow], typed.inputs[TargetMarginField]};
    case Shows::MarginIsOverheadBefore:
      return {after.values[MarginRow], before.values[OverheadRow]};
  }
  return {0, 0};
}

// The record with the value typed into the sentence's field, the production
// costs kept where the sentence says so.
CalcRecord Typed(const Sentence& s, CalcRecord record, const ResultTable& before, double value) {
  if (s.sameProduction) {
    record.inputs[FixedProductionField] = before.values[ProductionRow];
    record.inputs[ProductionPerCopyField] = 0;
  }
  record.inputs[s.field] = value;
  return record;
}

// Typed back exactly, each threshold gives what its sentence says; a
// hundredth below it gives less, a hundredth above more ("ab" the threshold
// it is reached, below it not, as the help reads them).
TEST(ThresholdSentences, EachHoldsWhenItsThresholdIsTypedBackIntoTheSheet) {
  for (Edition e : Editions) {
    std::map<const Sentence*, int> checked;
    for (const Calculation& c : Calculations) {
      const CalcRecord record = Example(e, c.changes);
      const ResultTable before = Calculated(record);
      const bool copiesSold = record.inputs[CopiesSoldField] != 0;
      for (const Sentence& s : Sentences()) {
        const int row = ThresholdRowsOf(e).*s.row;
        if (row < 0) continue;  // not a threshold of this edition
        if ((s.when == When::CopiesSold && !copiesSold) || (s.when == When::NoCopiesSold && copiesSold)) continue;
        const double value = before.values[row];
        if (value == 0) continue;  // no solution: nothing to type back
        SCOPED_TRACE(::testing::Message() << Name(e) << ", " << c.name << ", " << s.label << " " << s.text
                                          << ": typed " << value);
        const CalcRecord typed = Typed(s, record, before, value);
        const auto [figure, said] = Claim(s, typed, before, Calculated(typed));
        EXPECT_NEAR(figure, said, 1e-6);
        const auto [below, saidBelow] = Claim(s, typed, before, Calculated(Typed(s, record, before, value * 0.99)));
        const auto [above, saidAbove] = Claim(s, typed, before, Calculated(Typed(s, record, before, value * 1.01)));
        EXPECT_LT(below, saidBelow - 1e-6);
        EXPECT_GT(above, saidAbove + 1e-6);
        ++checked[&s];
      }
    }
    // Every sentence of the edition is checked in at least two calculations
    // (the one without copies sold in that one).
    for (const Sentence& s : Sentences()) {
      if (ThresholdRowsOf(e).*s.row < 0) continue;
      EXPECT_GE(checked[&s], s.when == When::NoCopiesSold ? 1 : 2) << Name(e) << ": " << s.label << " " << s.text;
    }
  }
  // The worked example itself types back wherever its threshold is not 0.
  const ResultTable example = Calculated(Example(Edition::General));
  EXPECT_GT(example.values[ThresholdRowsOf(Edition::General).cover1], 0);
  EXPECT_GT(example.values[ThresholdRowsOf(Edition::General).minPrice1], 0);
}

// What the help says of the thresholds of 0 and beyond the print run, each
// where it says it.
TEST(ThresholdSentences, TheHelpsWordsOnThresholdsOfZeroHold) {
  const std::string help = HelpWords();
  struct Case {
    const char* says;  // UTF-8, as it stands in the help
    std::vector<std::pair<int, double>> changes;
    std::function<void(Edition, const CalcRecord&, const ResultTable&)> check;
  };
  const ThresholdRows& general = ThresholdRowsOf(Edition::General);
  const ThresholdRows& vga = ThresholdRowsOf(Edition::Vga);
  const Case cases[] = {
      {"Bei 20 deckt der Titel nicht einmal seine Kosten: Der Ladenpreis liegt unter Mindest-Lp II.",
       {},
       [](Edition e, const CalcRecord& r, const ResultTable& t) {
         EXPECT_LT(r.inputs[PriceField], t.values[ThresholdRowsOf(e).minPrice2]);
         EXPECT_LT(t.values[MarginRow], 0);
       }},
      {"DS-Verkaufsauflage 0: Zu diesem Preis bringt keine Verkaufsauflage den Gewinnsatz.",
       {},
       [](Edition e, const CalcRecord& r, const ResultTable& t) {
         EXPECT_EQ(t.values[ThresholdRowsOf(e).dsCopies], 0);
         for (double copies : {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 999999.0}) {
           CalcRecord more = r;
           more.inputs[CopiesSoldField] = copies;
           EXPECT_LT(Calculated(more).values[ProfitPercentRow], K(r, 5)) << copies << " copies sold";
         }
       }},
      {"Die Deckungsauflagen liegen über der Druckauflage 1050; LORAPIX zeigt sie als 0 (über Verkaufsauflage plus "
       "1).",
       {},
       [&](Edition e, const CalcRecord& r, const ResultTable& t) {
         const ResultTable asGeneral = Calculated(Example(Edition::General));
         const double printRun = r.inputs[CopiesSoldField] + r.inputs[FreeCopiesField];
         EXPECT_EQ(printRun, 1050);
         for (int ThresholdRows::*row : {&ThresholdRows::cover1, &ThresholdRows::cover2}) {
           SCOPED_TRACE(row == &ThresholdRows::cover1 ? "Deckungsauflage I" : "Deckungsauflage II");
           EXPECT_GT(asGeneral.values[general.*row], printRun);
           if (e == Edition::Vga) {
             EXPECT_EQ(t.values[vga.*row], 0);
           }
         }
       }},
      {"Die Preisschwellen brauchen eine Verkaufsauflage; ohne sie sind sie 0.",
       {{CopiesSoldField, 0}},
       [](Edition e, const CalcRecord&, const ResultTable& t) {
         const ThresholdRows& rows = ThresholdRowsOf(e);
         EXPECT_GT(t.values[OutlayRow], 0);
         for (int row : {rows.dsPrice, rows.minPrice1, rows.minPrice2, rows.dbPrice})
           if (row >= 0) {
             EXPECT_EQ(t.values[row], 0) << "row " << row;
           }
       }},
      {"Alle Schwellen sind 0, solange die Investitionskosten nicht größer als 0 sind, z. B. wenn die sonstigen "
       "Erlöse alle Ausgaben übersteigen.",
       {{OtherRevenueField, 12000}},
       [](Edition e, const CalcRecord&, const ResultTable& t) {
         EXPECT_LE(t.values[OutlayRow], 0);
         for (int row = ThresholdRowsOf(e).first; row <= ThresholdRowsOf(e).last; ++row)
           EXPECT_EQ(t.values[row], 0) << "row " << row;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    EXPECT_THAT(help, ContainsBytes(c.says)) << "the help says so";
    for (Edition e : Editions) {
      SCOPED_TRACE(Name(e));
      const CalcRecord record = Example(e, c.changes);
      c.check(e, record, Calculated(record));
    }
  }
}

}  // namespace
}  // namespace lora::core
