// The price and print-run thresholds: what each one means, checked by
// putting it back into the record and calculating again; the guarantee
// piece; the VGA edition's limit on the Deckungsauflage; no outlay, no
// thresholds.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/calc_record.h"
#include "core/number_text.h"
#include "tests/core/worked_example.h"

namespace lora::core {
namespace {

enum class Kind {
  DsPrice,   // DS-Ladenpreis
  DsCopies,  // DS-Verkaufsauflage
  MinPrice1, // Mindest-Lp I
  MinPrice2, // Mindest-Lp II
  Cover1,    // Deckungsauflage I
  Cover2,    // Deckungsauflage II
  Sale1,     // Verkaufsauflage I (VGA)
  Sale2,     // Verkaufsauflage II (VGA)
  DbPrice,   // DB-Ladenpreis (VGA)
  DbCopies,  // DB-Verkaufsauflage (VGA)
};

struct Threshold {
  const char* key;  // as used in the case tables
  Kind kind;
  int generalRow;   // -1: VGA edition only
  int vgaRow;
};

const Threshold kThresholds[] = {
    {"ds", Kind::DsPrice, 14, 16},   {"dsv", Kind::DsCopies, 15, 17},
    {"m1", Kind::MinPrice1, 16, 18}, {"m2", Kind::MinPrice2, 17, 19},
    {"c1", Kind::Cover1, 18, 20},    {"c2", Kind::Cover2, 19, 21},
    {"v1", Kind::Sale1, -1, 22},     {"v2", Kind::Sale2, -1, 23},
    {"db", Kind::DbPrice, -1, 24},   {"dbv", Kind::DbCopies, -1, 25},
};

int RowOf(const Threshold& t, Edition edition) {
  return edition == Edition::Vga ? t.vgaRow : t.generalRow;
}

bool IsPrice(Kind kind) {
  return kind == Kind::DsPrice || kind == Kind::MinPrice1 || kind == Kind::MinPrice2 ||
         kind == Kind::DbPrice;
}

// The record at the threshold: a price goes into I0. Copies go into I1;
// for the print-run-fixed Deckungsauflage (copies sold entered) the free
// copies take up the rest of the given print run I1 + I2, so production
// costs stay what they were; every other copy threshold prints each copy
// sold, so the print run becomes the copies plus the free copies.
CalcRecord AtThreshold(const CalcRecord& record, Kind kind, double value) {
  CalcRecord at = record;
  if (IsPrice(kind)) {
    at.inputs[0] = value;
  } else if ((kind == Kind::Cover1 || kind == Kind::Cover2) && record.inputs[1] != 0) {
    at.inputs[2] = (record.inputs[1] + record.inputs[2]) - value;
    at.inputs[1] = value;
  } else {
    at.inputs[1] = value;
  }
  return at;
}

struct Equality {
  const char* statement;
  double left, right;
};

// What the threshold promises about the calculation at it.
Equality Meaning(Kind kind, const CalcRecord& record, const ResultTable& original,
                 const CalcRecord& at, const ResultTable& r) {
  const double k5 = K(at, 5);
  const auto& R = r.values;
  switch (kind) {
    case Kind::DsPrice:
    case Kind::DsCopies:
      return {"profit R10 = K5 % of R0", R[10], (R[0] * k5) / 100};
    case Kind::MinPrice1:
    case Kind::Sale1:
      return {"profit R10 = 0", R[10], 0};
    case Kind::MinPrice2:
    case Kind::Cover2:
    case Kind::Sale2:
      return {"contribution margin R7 = 0", R[7], 0};
    case Kind::DbPrice:
    case Kind::DbCopies:
      return {"contribution margin R7 = I25", R[7], at.inputs[25]};
    case Kind::Cover1:
      if (record.inputs[1] == 0) return {"profit R10 = 0", R[10], 0};
      return {"contribution margin R7 = overhead R9 of the original", R[7], original.values[9]};
  }
  return {"", 0, 0};
}

// A case: changes to the worked example and, per threshold key, "c" when it
// is solved on the piece where the credited royalties reach the guarantee,
// "g" when on the guarantee piece, "-" when it has no solution (0).
struct MeaningCase {
  Edition edition;
  std::vector<InputChange> changes;
  const char* expected;  // e.g. "ds:c dsv:- m1:c"
};

const std::vector<InputChange> kRichRoyalties = {
    {0, 30},  {1, 3000}, {8, 2},   {9, 1},  {10, 1.5}, {11, 0.3},
    {12, 500}, {13, 5},  {14, 3},  {15, 2}, {16, 0.2}, {17, 4000},
};

const MeaningCase kMeaningCases[] = {
    {Edition::General, {}, "ds:c dsv:- m1:c m2:c c1:c c2:c"},
    {Edition::Vga, {}, "ds:c dsv:- m1:c m2:c c1:- c2:- v1:c v2:c db:c dbv:c"},
    {Edition::General, {{17, 2500}}, "ds:c dsv:- m1:c m2:g c1:c c2:g"},
    {Edition::Vga, {{17, 2500}}, "ds:c dsv:- m1:c m2:g c1:- c2:- v1:c v2:c db:c dbv:c"},
    {Edition::General, {{1, 0}}, "ds:- dsv:- m1:- m2:- c1:c c2:c"},
    {Edition::Vga, {{1, 0}}, "ds:- dsv:- m1:- m2:- c1:c c2:c v1:c v2:c db:- dbv:c"},
    {Edition::General, {{0, 45}}, "ds:c dsv:c m1:c m2:c c1:c c2:c"},
    {Edition::Vga, {{0, 45}}, "ds:c dsv:c m1:c m2:c c1:c c2:c v1:c v2:c db:c dbv:c"},
    {Edition::General, {{17, 6000}}, "ds:g dsv:- m1:g m2:g c1:g c2:g"},
    {Edition::Vga, {{17, 6000}}, "ds:g dsv:- m1:g m2:g c1:- c2:- v1:c v2:g db:g dbv:g"},
    {Edition::General, {{0, 45}, {17, 5000}}, "ds:g dsv:g m1:g m2:g c1:g c2:g"},
    {Edition::Vga, {{0, 45}, {17, 5000}}, "ds:g dsv:g m1:g m2:g c1:g c2:g v1:g v2:g db:g dbv:g"},
    {Edition::General, {{0, 45}, {1, 0}, {17, 3000}}, "ds:- dsv:c m1:- m2:- c1:g c2:g"},
    {Edition::Vga, {{0, 45}, {1, 0}, {17, 3000}},
     "ds:- dsv:c m1:- m2:- c1:g c2:g v1:g v2:g db:- dbv:g"},
    {Edition::General, kRichRoyalties, "ds:c dsv:c m1:c m2:c c1:c c2:c"},
    {Edition::Vga, kRichRoyalties, "ds:c dsv:c m1:c m2:c c1:c c2:c v1:c v2:g db:c dbv:g"},
};

std::map<std::string, std::string> ParseExpected(const char* text) {
  std::map<std::string, std::string> expected;
  std::istringstream in(text);
  std::string item;
  while (in >> item) {
    const auto colon = item.find(':');
    expected[item.substr(0, colon)] = item.substr(colon + 1);
  }
  return expected;
}

TEST(Thresholds, MeanWhatTheyPromise) {
  for (const MeaningCase& c : kMeaningCases) {
    const std::string where = std::string(EditionName(c.edition)) + ": " + Describe(c.changes);
    const CalcRecord record = WorkedExample(c.edition, c.changes);
    ResultTable original = MakeResultTable(c.edition);
    Calculate(record, original);
    const auto expected = ParseExpected(c.expected);

    for (const Threshold& t : kThresholds) {
      const int row = RowOf(t, c.edition);
      if (row < 0) continue;
      SCOPED_TRACE(where + ", " + original.labels[row]);
      ASSERT_EQ(expected.count(t.key), 1u) << "case table lacks " << t.key;
      const std::string& piece = expected.at(t.key);
      const double value = original.values[row];
      if (piece == "-") {
        EXPECT_EQ(value, 0.0);
        continue;
      }
      ASSERT_GT(value, 0.0);

      const CalcRecord at = AtThreshold(record, t.kind, value);
      ResultTable r = MakeResultTable(c.edition);
      Calculate(at, r);
      const Equality e = Meaning(t.kind, record, original, at, r);
      const double scale = std::fabs(r.values[0]) + std::fabs(r.t) + 1;
      EXPECT_NEAR(e.left, e.right, 1e-9 * scale) << e.statement << " at " << value;

      // The piece: on the guarantee piece the guarantee is the royalty
      // cost, on the other the credited royalties reach it.
      const double credited = r.values[13];
      const double guarantee = at.inputs[17];
      if (piece == "g") {
        EXPECT_LT(credited, guarantee) << "expected the guarantee piece at " << value;
      } else {
        EXPECT_GE(credited, guarantee) << "expected the credited piece at " << value;
      }
    }
  }
}

// Print-run-fixed Deckungsauflage of the VGA edition: above the copies sold
// plus one it counts as none; exactly copies sold plus one stays. The record
// is made so that the threshold is exactly (I6 / 100): price 100, no VAT,
// discount, rates or per-copy costs.
TEST(Thresholds, DeckungsauflageLimitOfTheVgaEdition) {
  struct Case {
    Edition edition;
    double fixedProduction;  // I6; copies sold are 9
    double cover;            // expected Deckungsauflage I and II
  };
  const Case cases[] = {
      {Edition::Vga, 1000, 10},      // exactly I1 + 1: stays
      {Edition::Vga, 950, 9.5},
      {Edition::Vga, 1000.5, 0},     // 10.005 > 10
      {Edition::General, 1000.5, 10.005},  // no limit in the general edition
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EditionName(c.edition)) + ", I6 =" + FormatNumber(c.fixedProduction));
    CalcRecord record = MakeCalcRecord(c.edition);
    record.inputs[0] = 100;
    record.inputs[1] = 9;
    record.inputs[6] = c.fixedProduction;
    ResultTable results = MakeResultTable(c.edition);
    Calculate(record, results);
    const int cover1 = c.edition == Edition::Vga ? 20 : 18;
    EXPECT_EQ(results.values[cover1], c.cover);
    EXPECT_EQ(results.values[cover1 + 1], c.cover);
  }
}

// With no copies sold the Deckungsauflage is an every-copy-printed form and
// not limited by I1 + 1.
TEST(Thresholds, NoLimitWithoutCopiesSold) {
  ResultTable results = MakeResultTable(Edition::Vga);
  Calculate(WorkedExample(Edition::Vga, {{1, 0}}), results);
  EXPECT_EQ(Shown(results.values[20]), "5,444.970");
  EXPECT_EQ(Shown(results.values[21]), "1,417.874");
}

// Without an up-front outlay there is nothing to cover: every threshold is
// 0, also where the pieces would give a value, and rows left from an
// earlier calculation are cleared.
TEST(Thresholds, NoOutlayNoThresholds) {
  for (Edition edition : {Edition::General, Edition::Vga}) {
    SCOPED_TRACE(EditionName(edition));
    // Other revenue of 20000 outweighs every fixed outlay; a distribution
    // cost of 30 per copy still gives Mindest-Lp II a positive dividend.
    const CalcRecord record = WorkedExample(edition, {{19, 20000}, {4, 30}});
    ResultTable results = MakeResultTable(edition);
    for (double& value : results.values) value = 3;
    Calculate(record, results);
    ASSERT_LE(results.values[12], 0.0);
    const int first = edition == Edition::Vga ? 16 : 14;
    for (int row = first; row < ResultCount(edition); ++row) EXPECT_EQ(results.values[row], 0) << row;

    // The same record with a flat fee that makes the outlay positive has
    // thresholds again.
    CalcRecord withOutlay = record;
    withOutlay.inputs[12] = 20000;
    Calculate(withOutlay, results);
    ASSERT_GT(results.values[12], 0.0);
    EXPECT_GT(results.values[first + 3], 0.0);  // Mindest-Lp II
  }
}

// A threshold whose first piece has no positive divisor is 0; the guarantee
// piece is not tried (its quotient would be a price or a number of copies at
// which the credited royalties are above the guarantee, so no solution).
TEST(Thresholds, NoFirstPieceNoThreshold) {
  // Credited royalty of 90 % on the retail price: more than the price
  // leaves after the rates, so the first-piece divisors are negative, while
  // a guarantee of 100000 makes every guarantee-piece quotient positive.
  for (Edition edition : {Edition::General, Edition::Vga}) {
    SCOPED_TRACE(EditionName(edition));
    ResultTable results = MakeResultTable(edition);
    Calculate(WorkedExample(edition, {{13, 90}, {17, 100000}}), results);
    const int first = edition == Edition::Vga ? 16 : 14;
    for (int row = first; row < ResultCount(edition); ++row) {
      EXPECT_EQ(results.values[row], 0) << results.labels[row];
    }
  }
}

TEST(Thresholds, VatRateMinus100GivesNone) {
  CalcRecord record = WorkedExample(Edition::Vga);
  SetRate(record, 1, -100);
  ResultTable results = MakeResultTable(Edition::Vga);
  Calculate(record, results);
  for (int row = 16; row < 26; ++row) EXPECT_EQ(results.values[row], 0) << row;
}

}  // namespace
}  // namespace lora::core
