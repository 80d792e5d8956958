// The record and its label lists, the formula step with the worked
// examples, the calculation that is not done (VAT -100 %), huge values, the
// per-copy division and the detail sums.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/calc_record.h"
#include "core/number_text.h"
#include "tests/core/worked_example.h"

namespace lora::core {
namespace {

// Lets a test run the same checks on both editions. The random test indexes it with the parity of
// its round, so the two entries get equal turns.
constexpr Edition kEditions[] = {Edition::General, Edition::Vga};

// ---------------------------------------------------------------- labels

TEST(LabelLists, TextsInCodePage437) {
  // Holds a reference, not a copy, so the strings the label lists return must outlive the table
  // built from them.
  struct Case {
    const std::string& actual;
    const char* expected;
  };
  // The literals are split after \x81 because a hex escape takes in all hex digits that follow:
  // "\x81ck" would be read as \x81c followed by k. 0x81 is the ü and 0x94 the ö of code page 437.
  // Dots and trailing blanks belong to the label, so a change in its width fails too.
  const Case cases[] = {
      {InputLabelList(Edition::General)[0], "Ladenpreis............. "},
      {InputLabelList(Edition::General)[4], "Vertriebsst\x81" "ckkosten... "},
      {InputLabelList(Edition::General)[7], "Var.Herstellst\x81" "ckkosten "},
      {InputLabelList(Edition::General)[16], "Honorarst\x81" "ckko. (anr.). "},
      {InputLabelList(Edition::General)[19], "Sonstige Erl\x94" "se........ "},
      {InputLabelList(Edition::Vga)[20], "Mehrwertsteuersatz..... "},
      {InputLabelList(Edition::Vga)[25], "Deckungsbeitrag........ "},
      {ConstantLabelList()[4], "Gewinnsatz/Np.......... "},
      {ResultLabelList(Edition::General)[6], "+ Sonstige Erl\x94" "se...."},
      {ResultLabelList(Edition::General)[13], "  Absatzhon.  (anr.)."},
      {ResultLabelList(Edition::General)[14], "  DS-Ladenpreis......"},
      {ResultLabelList(Edition::General)[19], "  Deckungsauflage II."},
      {ResultLabelList(Edition::Vga)[14], "  Druckauflage......."},
      {ResultLabelList(Edition::Vga)[16], "* DS-Ladenpreis......"},
      {ResultLabelList(Edition::Vga)[25], "  DB-Verkaufsauflage."},
      {DetailLabelList()[0], "HK-fix 1                "},
      {DetailLabelList()[9], "Hk-var. 5               "},
      {DetailLabelList()[10], "So. Kosten 1            "},
      {DetailLabelList()[19], "Sonst. Erl\x94" "se 5         "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
  // The common inputs and results are the same texts in both editions.
  for (int i = 0; i < 20; ++i) {
    // Indices 0 to 19 mean the same input in both editions, which lets other tests use one set of
    // change indices for both.
    EXPECT_EQ(InputLabelList(Edition::General)[i], InputLabelList(Edition::Vga)[i]) << i;
  }
  // The common part ends at row 13. Row 14 is DS-Ladenpreis in the general edition but
  // Druckauflage in the VGA edition, so from there on a bare row number needs its edition.
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(ResultLabelList(Edition::General)[i], ResultLabelList(Edition::Vga)[i]) << i;
  }
  for (int n = 0; n < 5; ++n) {
    // The five rates are constants in one edition and input fields 20 to 24 in the other. Equal
    // order here is what lets a rate number n mean the same rate in both.
    EXPECT_EQ(ConstantLabelList()[n], InputLabelList(Edition::Vga)[20 + n]) << n;
  }
}

// The names of the fields and rows stand for the labels the sheet shows.
TEST(LabelLists, EachNameIsTheRowOfItsLabel) {
  struct Name {
    int index;
    const char* label;
  };
  // The VGA list is used because it also has the rate and target margin fields. For the first 20
  // fields the previous test shows equal texts, so the names hold for the general edition as well.
  // An octal escape ends after three digits, so \201 needs no split before the c.
  const Name inputs[] = {
      {PriceField, "Ladenpreis............. "},           {CopiesSoldField, "Verkaufsauflage........ "},
      {FreeCopiesField, "Freiexemplare.......... "},      {DiscountField, "Rabattsatz............. "},
      {DistributionPerCopyField, "Vertriebsst\201ckkosten... "},
      {AdvertisingBudgetField, "Fester Werbeetat....... "},
      {FixedProductionField, "Fixe Herstellkosten.... "}, {ProductionPerCopyField, "Var.Herstellst\201ckkosten "},
      {FlatRoyaltyField, "Honorarpauschale....... "},   {GuaranteeField, "Honorargarantie (anr.). "},
      {OtherCostsField, "Sonstige Kosten........ "},   {OtherRevenueField, "Sonstige Erl\224se........ "},
      {FirstRateField, "Mehrwertsteuersatz..... "},    {TargetMarginField, "Deckungsbeitrag........ "},
  };
  for (const Name& n : inputs) EXPECT_EQ(InputLabelList(Edition::Vga)[n.index], n.label) << n.index;
  // Print run and multiplier are rows of the VGA list, so the names are checked there. Rows 0 to
  // 13 carry the same labels in both editions.
  const Name results[] = {
      {RevenueRow, "  Umsatz............."},        {DistributionRow, "- Vertriebskosten...."},
      {AdvertisingRow, "- Werbekosten........"},    {ProductionRow, "- Herstellungskosten."},
      {RoyaltyRow, "- Honorarkosten......"},        {OtherCostsRow, "- Sonstige Kosten...."},
      {OtherRevenueRow, "+ Sonstige Erl\224se...."},  {MarginRow, "= Deckungsbeitrag...."},
      {MarginPercentRow, "  * Deckungsspanne.%."},  {OverheadRow, "- Gemeinkosten......."},
      {ProfitRow, "= Gewinn............."},         {ProfitPercentRow, "  * Gewinnspanne...%."},
      {OutlayRow, "  Investitionskosten."},         {CreditedRoyaltyRow, "  Absatzhon.  (anr.)."},
      {PrintRunRow, "  Druckauflage......."},       {MultiplierRow, "  Multiplikator......"},
  };
  for (const Name& n : results) EXPECT_EQ(ResultLabelList(Edition::Vga)[n.index], n.label) << n.index;
  // The thresholds by name, in each edition.
  struct Threshold {
    // A pointer to member picks one threshold's row number out of the struct, so the same table
    // entry can be applied to the rows of both editions. A null general label marks a threshold
    // which that edition does not show.
    int ThresholdRows::*row;
    const char* general;
    const char* vga;
  };
  const Threshold thresholds[] = {
      {&ThresholdRows::dsPrice, "  DS-Ladenpreis......", "* DS-Ladenpreis......"},
      {&ThresholdRows::dsCopies, "  DS-Verkaufsauflage.", "  DS-Verkaufsauflage."},
      {&ThresholdRows::minPrice1, "  Mindest-Lp ......I.", "* Mindest-Lp  I......"},
      {&ThresholdRows::minPrice2, "  Mindest-Lp .....II.", "  Mindest-Lp II......"},
      {&ThresholdRows::cover1, "  Deckungsauflage  I.", "* Deckungsauflage  I."},
      {&ThresholdRows::cover2, "  Deckungsauflage II.", "  Deckungsauflage II."},
      {&ThresholdRows::sale1, nullptr, "* Verkaufsauflage  I."},
      {&ThresholdRows::sale2, nullptr, "  Verkaufsauflage II."},
      {&ThresholdRows::dbPrice, nullptr, "* DB-Ladenpreis......"},
      {&ThresholdRows::dbCopies, nullptr, "  DB-Verkaufsauflage."},
  };
  for (const Threshold& t : thresholds) {
    SCOPED_TRACE(t.vga);
    const int general = ThresholdRowsOf(Edition::General).*t.row;
    // The label list may be indexed only when the edition has the row. For a missing threshold the
    // row number is -1, which would be outside the list, so the number itself is compared instead.
    if (t.general)
      EXPECT_EQ(ResultLabelList(Edition::General)[general], t.general);
    else
      EXPECT_EQ(general, -1) << t.vga;
    EXPECT_EQ(ResultLabelList(Edition::Vga)[ThresholdRowsOf(Edition::Vga).*t.row], t.vga);
  }
}

// Pins the layout that the rest of the code indexes into: inputs count from 0, while details,
// constants and their labels count from 1 and leave element 0 unused.
TEST(MakeCalcRecord, FreshRecordOfEachEdition) {
  for (Edition edition : kEditions) {
    SCOPED_TRACE(EditionName(edition));
    const CalcRecord record = MakeCalcRecord(edition);
    EXPECT_EQ(record.edition, edition);
    EXPECT_EQ(record.titleLine, std::string(65, ' '));
    // Comparing whole vectors checks the size as well as the zeros, so a missing or surplus field
    // fails here.
    EXPECT_EQ(record.inputs, std::vector<double>(FieldCount(edition), 0.0));
    EXPECT_EQ(record.inputLabels, InputLabelList(edition));
    for (int i = 1; i <= 20; ++i) {
      SCOPED_TRACE(::testing::Message() << "detail " << i);
      EXPECT_EQ(record.details[i], 0.0);
      EXPECT_EQ(record.detailLabels[i], DetailLabelList()[i - 1]);
      EXPECT_EQ(record.defaultDetailLabels[i], DetailLabelList()[i - 1]);
    }
    // The separator follows the 20 items at index 21, so a list drawn from index 1 ends with a
    // line.
    EXPECT_EQ(record.detailLabels[21], SeparatorLine());
    if (edition == Edition::General) {
      EXPECT_EQ(record.constants, std::vector<double>(6, 0.0));
      // Seven entries: the unused element 0, five rates and the separator at 6. This is an ASSERT
      // because the following lines index up to 6 and must not run on a shorter vector.
      ASSERT_EQ(record.constantLabels.size(), 7u);
      for (int n = 1; n <= 5; ++n) EXPECT_EQ(record.constantLabels[n], ConstantLabelList()[n - 1]) << "rate " << n;
      EXPECT_EQ(record.constantLabels[6], SeparatorLine());
    } else {
      // The VGA edition keeps its rates among the inputs, so it has no constants. Code that loops
      // over the constants has to cope with an empty vector.
      EXPECT_TRUE(record.constants.empty());
      EXPECT_TRUE(record.constantLabels.empty());
    }

    const ResultTable table = MakeResultTable(edition);
    EXPECT_EQ(table.values, std::vector<double>(ResultCount(edition), 0.0));
    EXPECT_EQ(table.labels, ResultLabelList(edition));
  }
}

TEST(K, RatesComeFromConstantsOrInputs) {
  CalcRecord general = MakeCalcRecord(Edition::General);
  CalcRecord vga = MakeCalcRecord(Edition::Vga);
  // Different factors show which store a rate was read from: rate 3 is 4.5 in the general record
  // and 7.5 in the VGA record. These products are exact in a double, so the comparison needs no
  // tolerance.
  for (int n = 1; n <= 5; ++n) {
    general.constants[n] = n * 1.5;
    vga.inputs[19 + n] = n * 2.5;
  }
  general.inputs[19] = 99;  // other sheet fields are no rates
  // Fields 19 and 25 lie just outside the VGA rates at 20 to 24, so an index that is off by one
  // returns 99 and fails.
  vga.inputs[19] = 99;
  vga.inputs[25] = 99;
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(K(general, n), n * 1.5) << n;
    EXPECT_EQ(K(vga, n), n * 2.5) << n;
  }
}

// -------------------------------------------------------- worked examples

// Every result row of the worked example and its variants, as the sheet
// shows it with three decimals.
struct ExampleCase {
  Edition edition;
  // Pairs of input index and new value, applied on top of the unchanged worked example. An empty
  // list means the example as it stands.
  std::vector<InputChange> changes;
  std::vector<const char*> shown;  // rows 0 .. ResultCount-1
};

// The unchanged example sells 1000 copies at 20, with 7 % VAT and 40 % discount: 20000 / 1.07 *
// 0.6 = 11,214.953 revenue. Costs less other revenue come to 12,482.243, which leaves -1,267.290,
// or -11.300 % of the revenue. Taking off 2,242.991 overhead gives -3,510.280. The outlay is 7,200
// production + 1,000 advertising + 1,500 guarantee + 200 - 100 = 9,800.
const ExampleCase kExamples[] = {
    {Edition::General, {},
     {"11,214.953", "1,621.495", "1,560.748", "7,200.000", "2,000.000", "200.000", "100.000",
      "-1,267.290", "-11.300", "2,242.991", "-3,510.280", "-31.300", "9,800.000", "2,000.000",
      "42.224", "0.000", "33.272", "23.365", "1,499.136", "1,180.199"}},
    {Edition::Vga, {},
     {"11,214.953", "1,621.495", "1,560.748", "7,200.000", "2,000.000", "200.000", "100.000",
      "-1,267.290", "-11.300", "2,242.991", "-3,510.280", "-31.300", "9,800.000", "2,000.000",
      "1,050.000", "2.778", "42.224", "0.000", "33.272", "23.365", "0.000", "0.000", "5,444.970",
      "1,417.874", "28.675", "2,077.350"}},
    // The guarantee is the royalty cost; Mindest-Lp II and Deckungsauflage II
    // come from the guarantee piece.
    {Edition::General, {{17, 2500}},
     {"11,214.953", "1,621.495", "1,560.748", "7,200.000", "2,500.000", "200.000", "100.000",
      "-1,767.290", "-15.758", "2,242.991", "-4,010.280", "-35.758", "10,800.000", "2,000.000",
      "42.224", "0.000", "33.272", "23.708", "1,499.136", "1,195.654"}},
    {Edition::Vga, {{17, 2500}},
     {"11,214.953", "1,621.495", "1,560.748", "7,200.000", "2,500.000", "200.000", "100.000",
      "-1,767.290", "-15.758", "2,242.991", "-4,010.280", "-35.758", "10,800.000", "2,000.000",
      "1,050.000", "2.778", "42.224", "0.000", "33.272", "23.708", "0.000", "0.000", "5,444.970",
      "1,417.874", "28.675", "2,077.350"}},
    // No copies sold: the loss shows but the margins are 0; only the
    // every-copy-printed thresholds remain.
    {Edition::General, {{1, 0}},
     {"0.000", "0.000", "1,000.000", "3,200.000", "1,500.000", "200.000", "100.000",
      "-5,800.000", "0.000", "0.000", "-5,800.000", "0.000", "5,800.000", "0.000", "0.000",
      "0.000", "0.000", "0.000", "5,444.970", "1,417.874"}},
    {Edition::Vga, {{1, 0}},
     {"0.000", "0.000", "1,000.000", "3,200.000", "1,500.000", "200.000", "100.000",
      "-5,800.000", "0.000", "0.000", "-5,800.000", "0.000", "5,800.000", "0.000", "50.000",
      "0.000", "0.000", "0.000", "0.000", "0.000", "5,444.970", "1,417.874", "5,444.970",
      "1,417.874", "0.000", "2,077.350"}},
    {Edition::General, {{0, 45}},
     {"25,233.645", "3,023.364", "2,261.682", "7,200.000", "4,500.000", "200.000", "100.000",
      "8,148.598", "32.293", "5,046.729", "3,101.869", "12.293", "9,800.000", "4,500.000",
      "42.224", "881.418", "33.272", "23.365", "811.420", "504.602"}},
    {Edition::Vga, {{0, 45}},
     {"25,233.645", "3,023.364", "2,261.682", "7,200.000", "4,500.000", "200.000", "100.000",
      "8,148.598", "32.293", "5,046.729", "3,101.869", "12.293", "9,800.000", "4,500.000",
      "1,050.000", "6.250", "42.224", "881.418", "33.272", "23.365", "811.420", "504.602",
      "580.934", "345.420", "28.675", "506.081"}},
};

TEST(Calculate, WorkedExamples) {
  for (const ExampleCase& example : kExamples) {
    SCOPED_TRACE(std::string(EditionName(example.edition)) + ": " + Describe(example.changes));
    const CalcRecord record = WorkedExample(example.edition, example.changes);
    ResultTable results = MakeResultTable(example.edition);
    Calculate(record, results);
    // Stops the test if the counts differ, since the loop below indexes both lists with the same
    // row number.
    ASSERT_EQ(example.shown.size(), results.values.size());
    for (std::size_t row = 0; row < example.shown.size(); ++row) {
      // Comparing the text with three decimals hides rounding noise in the last bits of the
      // double, which a direct comparison with a decimal literal would not.
      EXPECT_EQ(Shown(results.values[row]), example.shown[row])
          << "row " << row << " \"" << results.labels[row] << '"';
    }
  }
}

TEST(Calculate, WorkingValuesOfTheWorkedExample) {
  for (Edition edition : kEditions) {
    SCOPED_TRACE(EditionName(edition));
    ResultTable results = MakeResultTable(edition);
    Calculate(WorkedExample(edition), results);
    EXPECT_EQ(results.h, 100.0);
    EXPECT_EQ(results.b, 107.0);
    EXPECT_EQ(results.q, 20000.0);
    // T = distribution + advertising + production + royalties + other costs
    // - other revenue; R7 = R0 - T.
    EXPECT_EQ(Shown(results.t), "12,482.243");
    // Exact equality on purpose: the margin has to come from this one subtraction. Adding the
    // terms in another order could differ in the last bit and fail.
    EXPECT_EQ(results.values[7], results.values[0] - results.t);
  }
}

// Each input moved away from the worked example moves the results its
// formula names by the expected amount, so a term in the wrong place or
// with the wrong base fails.
TEST(CalculateFormulas, EachInputEntersWhereItShould) {
  struct Case {
    InputChange change;
    // Rows left out of the list are not checked, so a case names just the results its input is
    // meant to move.
    std::vector<std::pair<int, const char*>> shown;  // rows that must show this
  };
  // Read the cases against the unchanged royalty of 2,000.000, margin of -1,267.290 and outlay of
  // 9,800.000. With 2 % on Lp the royalty grows by 400, so the margin falls to -1,667.290. Without
  // the 50 free copies production drops by 50 * 4 = 200 to 7,000.000, while distribution and
  // royalty stay.
  const Case cases[] = {
      // 2 % royalty on Lp, not credited: 2 % of Q = 400 more royalty.
      {{8, 2}, {{4, "2,400.000"}, {13, "2,000.000"}, {7, "-1,667.290"}}},
      // 2 % on Nlp: 2 % of Q / 1.07 = 373.832.
      {{9, 2}, {{4, "2,373.832"}, {7, "-1,641.121"}}},
      // 2 % on Np: 2 % of R0 = 224.299.
      {{10, 2}, {{4, "2,224.299"}, {7, "-1,491.589"}}},
      // 0.25 per copy sold: 250.
      {{11, 0.25}, {{4, "2,250.000"}, {7, "-1,517.290"}}},
      // Flat fee: royalty cost and outlay.
      {{12, 300}, {{4, "2,300.000"}, {12, "10,100.000"}, {7, "-1,567.290"}}},
      // Credited 2 % on Nlp: 373.832 more credited royalties.
      {{14, 2}, {{13, "2,373.832"}, {4, "2,373.832"}}},
      // Credited 2 % on Np: 224.299.
      {{15, 2}, {{13, "2,224.299"}, {4, "2,224.299"}}},
      // Credited 0.1 per copy sold: 100.
      {{16, 0.1}, {{13, "2,100.000"}, {4, "2,100.000"}}},
      // Credited royalties equal to the guarantee.
      {{17, 2000}, {{4, "2,000.000"}, {12, "10,300.000"}}},
      // Free copies cost production only.
      {{2, 0}, {{3, "7,000.000"}, {12, "9,600.000"}, {1, "1,621.495"}, {4, "2,000.000"}}},
      // Discount 0: R0 = 20000 / 1.07.
      {{3, 0}, {{0, "18,691.589"}, {1, "2,369.159"}, {9, "3,738.318"}}},
  };
  for (const Case& c : cases) {
    for (Edition edition : kEditions) {
      SCOPED_TRACE(std::string(EditionName(edition)) + ": " + Describe({c.change}));
      ResultTable results = MakeResultTable(edition);
      // Calls the formula step directly, without the threshold calculation, so a failure here
      // points to a formula and not to a threshold.
      CalculateFormulas(WorkedExample(edition, {c.change}), results);
      for (const auto& [row, text] : c.shown) EXPECT_EQ(Shown(results.values[row]), text) << row;
    }
  }
}

TEST(CalculateFormulas, LeavesThresholdRowsAlone) {
  for (Edition edition : kEditions) {
    SCOPED_TRACE(EditionName(edition));
    ResultTable results = MakeResultTable(edition);
    // 77 marks rows that were not written. A 0 would not do, because it could not be told from a
    // row that was cleared.
    for (double& value : results.values) value = 77;
    CalculateFormulas(WorkedExample(edition), results);
    // In the VGA edition print run and multiplier take rows 14 and 15, so its thresholds start two
    // rows later than in the general edition.
    const int firstThreshold = edition == Edition::Vga ? 16 : 14;
    EXPECT_EQ(Shown(results.values[0]), "11,214.953");
    for (int row = firstThreshold; row < ResultCount(edition); ++row) {
      EXPECT_EQ(results.values[row], 77) << row;
    }
  }
}

TEST(Calculate, FreshRecordGivesZeroEverywhere) {
  for (Edition edition : kEditions) {
    SCOPED_TRACE(EditionName(edition));
    ResultTable results = MakeResultTable(edition);
    for (double& value : results.values) value = 5;  // left from a former calculation
    Calculate(MakeCalcRecord(edition), results);
    // The old 5 must be gone from all rows. With no copies, price or costs there is nothing to
    // divide by, and such rows have to read 0 and not keep their former value.
    EXPECT_EQ(results.values, std::vector<double>(ResultCount(edition), 0.0));
  }
}

TEST(Calculate, MultiplierNeedsCopiesAndProductionCosts) {
  struct Case {
    std::vector<InputChange> changes;
    const char* multiplier;
  };
  // In the last case fixed costs of -10000 plus 4 for each of 1050 copies give -5800. A check for
  // zero alone would let this through and show a negative multiplier.
  const Case cases[] = {
      {{}, "2.778"},                               // 20000 / 7200
      {{{1, 0}}, "0.000"},                         // no copies sold
      {{{6, 0}, {7, 0}}, "0.000"},                 // no production costs
      {{{6, -10000}}, "0.000"},                    // production costs below 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.changes));
    // Only the VGA edition has a multiplier row, so the general edition is not run here.
    ResultTable results = MakeResultTable(Edition::Vga);
    Calculate(WorkedExample(Edition::Vga, c.changes), results);
    EXPECT_EQ(Shown(results.values[15]), c.multiplier);
    // The print run is copies sold plus the example's 50 free copies, and it does not depend on
    // the multiplier being possible: with no copies sold it is still 50.
    EXPECT_EQ(results.values[14], WorkedExample(Edition::Vga, c.changes).inputs[1] + 50);
  }
}

// A trade discount above 100 % (possible from a file) makes the net revenue
// negative: the loss shows in the contribution margin and the profit, but
// a margin of a revenue that is not positive is 0, not a percentage of it.
TEST(Calculate, ADiscountAbove100PercentHasNoMargins) {
  for (Edition edition : kEditions) {
    // One value far above the limit and one just above it, so that the sign of the revenue decides
    // and not its size.
    for (double discount : {150.0, 100.5}) {
      SCOPED_TRACE(std::string(EditionName(edition)) + ": " + Describe({{3, discount}}));
      ResultTable results = MakeResultTable(edition);
      Calculate(WorkedExample(edition, {{3, discount}}), results);
      const std::vector<double>& R = results.values;
      // For 150 % this is -50 * 20000 / 107, about -9,345.794.
      EXPECT_NEAR(R[0], ((100 - discount) * 20000) / 107, 1e-9);
      // The checks below make sense only for a negative revenue, so the test ends here if it is
      // not.
      ASSERT_LT(R[0], 0);
      EXPECT_LT(R[7], R[0]) << "the costs come on top of the negative revenue";
      // The bound is the margin less the overhead, not the margin alone. The 1e-9 leaves room for
      // rounding, and the check is one-sided.
      EXPECT_LT(R[10], R[7] - R[9] + 1e-9);
      EXPECT_EQ(R[8], 0) << "Deckungsspanne";
      EXPECT_EQ(R[11], 0) << "Gewinnspanne";
    }
  }
}

// A VAT rate of -100 % (B = 0, possible only from a file) is a calculation
// that is not done: no division by zero reaches a result.
TEST(Calculate, VatRateMinus100IsNoCalculation) {
  for (Edition edition : kEditions) {
    SCOPED_TRACE(EditionName(edition));
    CalcRecord record = WorkedExample(edition);
    // SetRate hides where the edition stores its rates, so the same line serves both.
    SetRate(record, 1, -100);
    ResultTable results = MakeResultTable(edition);
    for (double& value : results.values) value = 5;
    Calculate(record, results);
    // The rows are cleared, not skipped: a return that left the table untouched would show the 5
    // from above, as a stale result.
    EXPECT_EQ(results.values, std::vector<double>(ResultCount(edition), 0.0));
    // The working values are set even though the calculation is not done, except the total in t,
    // which is 0.
    EXPECT_EQ(results.h, 100.0);
    EXPECT_EQ(results.b, 0.0);
    EXPECT_EQ(results.q, 20000.0);
    EXPECT_EQ(results.t, 0.0);
  }
}

bool AllFinite(const ResultTable& results) {
  for (double value : results.values) {
    // isfinite rejects both infinities and NaN. A comparison with a limit could miss NaN, since
    // every ordered comparison with it is false.
    if (!std::isfinite(value)) return false;
  }
  return std::isfinite(results.t) && std::isfinite(results.q) && std::isfinite(results.b) &&
         std::isfinite(results.h);
}

// Values from a file can be anything a double holds; nothing that is not
// finite leaves the calculation.
TEST(Calculate, HugeValuesGiveNoInfinityOrNaN) {
  // Price and copies whose product overflows; a rate that makes B tiny.
  for (Edition edition : kEditions) {
    SCOPED_TRACE(EditionName(edition));
    // 1e200 * 1e200 would be 1e400, beyond the largest double of about 1.8e308, so the product
    // becomes infinite before any other step.
    CalcRecord record = WorkedExample(edition, {{0, 1e200}, {1, 1e200}});
    ResultTable results = MakeResultTable(edition);
    Calculate(record, results);
    EXPECT_TRUE(AllFinite(results));
    // A value that is not finite becomes 0, one by one: rows that do not depend on the product,
    // such as other costs, keep their result.
    EXPECT_EQ(results.q, 0.0);
    EXPECT_EQ(results.values[0], 0.0);                     // was infinite
    EXPECT_EQ(Shown(results.values[5]), "200.000");        // finite rows stay

    record = WorkedExample(edition);
    SetRate(record, 1, -100 + 1e-300);
    Calculate(record, results);
    EXPECT_TRUE(AllFinite(results));
  }

  // The list mixes values near both ends of the double range with ordinary ones, so sums and
  // products overflow and quotients get tiny divisors. As a rate, -100 also reaches the case where
  // the calculation is not done.
  const double extremes[] = {0,     1e308, -1e308, 1e300,  -1e300, 1e-308, 5e-324,
                             -100,  100,   1,      -1,     1e6,    1e-6,   -1e-300};
  // The fixed seed repeats the same sequence on each run with the same library, so the round
  // number in a failure message leads back to its record.
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(extremes) - 1);
  for (int round = 0; round < 20000; ++round) {
    const Edition edition = kEditions[round % 2];
    CalcRecord record = MakeCalcRecord(edition);
    for (double& value : record.inputs) value = extremes[pick(random)];
    // Starts at 1 because element 0 is unused. For the VGA edition the vector is empty and the
    // loop does not run; its rates were already filled with the inputs.
    for (std::size_t n = 1; n < record.constants.size(); ++n) record.constants[n] = extremes[pick(random)];
    ResultTable results = MakeResultTable(edition);
    Calculate(record, results);
    // ASSERT ends the test at the first bad round and avoids thousands of similar reports.
    ASSERT_TRUE(AllFinite(results)) << "round " << round;
    // The division is a second chance to overflow: with 1e-308 copies sold, a cost of 100 would
    // become 1e310.
    DivideByCopiesSold(record, results);
    ASSERT_TRUE(AllFinite(results)) << "round " << round << " per copy";
  }
}

// ------------------------------------------------------------- per copy

TEST(DivideByCopiesSold, WorkedExamplePerCopy) {
  for (Edition edition : kEditions) {
    SCOPED_TRACE(EditionName(edition));
    const CalcRecord record = WorkedExample(edition);
    ResultTable totals = MakeResultTable(edition);
    Calculate(record, totals);
    // The division changes the table in place, so it works on a copy and the totals stay for
    // comparison.
    ResultTable perCopy = totals;
    DivideByCopiesSold(record, perCopy);

    // The money rows are the totals divided by 1000 copies, for example 11,214.953 to 11.215. Rows
    // 8 and 11 are percentages and keep their value.
    const std::pair<int, const char*> shown[] = {
        {0, "11.215"}, {1, "1.621"}, {2, "1.561"},  {3, "7.200"},   {4, "2.000"},
        {5, "0.200"},  {6, "0.100"}, {7, "-1.267"}, {9, "2.243"},   {10, "-3.510"},
        {12, "9.800"}, {13, "2.000"}, {8, "-11.300"}, {11, "-31.300"},
    };
    for (const auto& [row, text] : shown) EXPECT_EQ(Shown(perCopy.values[row]), text) << row;
    // Percentages, thresholds, print run and multiplier stay as they are.
    for (int row : {8, 11}) EXPECT_EQ(perCopy.values[row], totals.values[row]) << row;
    // From row 14 on nothing is divided in either edition, so the loop needs no edition check
    // although the rows differ in meaning.
    for (int row = 14; row < ResultCount(edition); ++row) {
      EXPECT_EQ(perCopy.values[row], totals.values[row]) << row;
    }
  }
}

TEST(DivideByCopiesSold, NoCopiesSoldLeavesTotals) {
  // The negative count matters: a guard against zero alone would divide by -5 and turn the sign of
  // all money rows.
  for (double copies : {0.0, -5.0}) {
    const CalcRecord record = WorkedExample(Edition::General, {{1, copies}});
    ResultTable totals = MakeResultTable(Edition::General);
    Calculate(record, totals);
    ResultTable perCopy = totals;
    DivideByCopiesSold(record, perCopy);
    EXPECT_EQ(perCopy.values, totals.values) << copies;
  }
}

// ---------------------------------------------------------- detail sums

TEST(CarryDetailSums, GroupSumsReplaceTheirFields) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> details;
    double i6, i7, i18, i19;  // after carrying; typed values are 11, 22, 33, 44
  };
  // Items 1 to 5 go to field 6, 6 to 10 to field 7, 11 to 15 to field 18 and 16 to 20 to field 19.
  // The case with every group uses items at the group borders, so a border shifted by one changes
  // a sum: 2 + 3 = 5, 4 + 5 = 9, 6 + 7 = 13. The sum decides, not its items: -1 + 1.5 = 0.5 is
  // carried.
  const Case cases[] = {
      {"no items", {}, 11, 22, 33, 44},
      {"fixed production", {{1, 1000}, {2, 500}}, 1500, 22, 33, 44},
      {"every group", {{5, 1}, {6, 2}, {10, 3}, {11, 4}, {15, 5}, {16, 6}, {20, 7}}, 1, 5, 9, 13},
      {"negative sum keeps the field", {{16, -50}, {17, 20}}, 11, 22, 33, 44},
      {"sum of 0 keeps the field", {{11, -5}, {12, 5}}, 11, 22, 33, 44},
      {"positive sum with a negative item", {{6, -1}, {7, 1.5}}, 11, 0.5, 33, 44},
      {"overflowing sum is not carried", {{1, 1e308}, {2, 1e308}}, 11, 22, 33, 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CalcRecord record = MakeCalcRecord(Edition::General);
    // Four different typed values, so a kept field also shows that it was not mixed up with
    // another.
    record.inputs[6] = 11;
    record.inputs[7] = 22;
    record.inputs[18] = 33;
    record.inputs[19] = 44;
    for (const auto& [item, value] : c.details) record.details[item] = value;
    const std::vector<double> before = record.inputs;
    CarryDetailSums(record);
    EXPECT_EQ(record.inputs[6], c.i6);
    EXPECT_EQ(record.inputs[7], c.i7);
    EXPECT_EQ(record.inputs[18], c.i18);
    EXPECT_EQ(record.inputs[19], c.i19);
    // The 16 fields without a detail group must come through unchanged.
    for (int i : {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) {
      EXPECT_EQ(record.inputs[i], before[i]) << i;
    }
  }
}

TEST(CarryDetailSums, ItemBackToZeroKeepsTheLastSum) {
  CalcRecord record = MakeCalcRecord(Edition::Vga);
  record.details[3] = 250;
  CarryDetailSums(record);
  EXPECT_EQ(record.inputs[6], 250);
  // The sum is now 0, which is not carried, so the field stays at 250. Clearing the items
  // therefore does not clear the field.
  record.details[3] = 0;
  CarryDetailSums(record);
  EXPECT_EQ(record.inputs[6], 250);
}

}  // namespace
}  // namespace lora::core
