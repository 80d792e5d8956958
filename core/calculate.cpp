// The formula step of the calculation, the per-copy division and the detail
// sums. Every expression keeps the grouping of the costing model, so results
// are reproducible to the last bit.

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/calc_record.h"

namespace lora::core {

namespace detail {
// The threshold step (thresholds.cpp); it runs only as part of Calculate.
void CalculateThresholds(const CalcRecord& record, ResultTable& results);
}  // namespace detail

namespace {

// Values from a file can be huge; nothing that is not finite is kept.
double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

// Rows written by the formula step: 0 to 13, in the VGA edition also the
// print run (14) and the multiplier (15).
int FormulaRows(Edition edition) { return ThresholdRowsOf(edition).first; }

}  // namespace

double K(const CalcRecord& record, int n) {
  assert(n >= 1 && n <= ConstantCount);
  return HasConstants(record.edition) ? record.constants[FirstConstant - 1 + n]
                                      : record.inputs[FirstRateField - 1 + n];
}

void CalculateFormulas(const CalcRecord& record, ResultTable& results) {
  const std::vector<double>& I = record.inputs;
  std::vector<double>& R = results.values;
  assert(static_cast<int>(I.size()) == FieldCount(record.edition));
  assert(static_cast<int>(R.size()) == ResultCount(record.edition));
  const int rows = FormulaRows(record.edition);

  const double H = PercentBase;
  const double B = K(record, 1) + H;
  const double Q = I[0] * I[1];
  results.h = H;
  results.q = Finite(Q);

  // A VAT rate of -100 % leaves no net price to calculate with (every net
  // amount would divide by B = 0): the calculation counts as not done.
  if (B == 0 || !std::isfinite(B)) {
    std::fill_n(R.begin(), rows, 0.0);
    results.b = 0;
    results.t = 0;
    return;
  }
  results.b = B;

  const double K2 = K(record, 2);
  const double K3 = K(record, 3);
  const double K4 = K(record, 4);

  R[0] = ((H - I[3]) * Q) / B;                  // net revenue
  R[1] = (R[0] * K2) / H + I[1] * I[4];         // distribution
  R[2] = (R[0] * K3) / H + I[5];                // advertising
  R[3] = (I[1] + I[2]) * I[7] + I[6];           // production of the print run
  R[13] = (I[13] * Q) / H + (I[14] * Q) / B;    // credited royalties
  R[13] = ((R[0] * I[15]) / H + R[13]) + I[1] * I[16];
  R[4] = I[17] > R[13] ? I[17] : R[13];         // guarantee or credited, the larger
  R[4] = ((I[8] * Q) / H + R[4]) + (I[9] * Q) / B;
  R[4] = (((R[0] * I[10]) / H + R[4]) + I[1] * I[11]) + I[12];
  R[5] = I[18];
  R[6] = I[19];
  const double T = (((R[1] + R[2]) + R[3]) + R[4]) + (R[5] - R[6]);
  R[7] = R[0] - T;                              // contribution margin
  R[9] = (R[0] * K4) / H;                       // overhead
  R[10] = R[7] - R[9];                          // profit
  if (R[0] > 0) {
    R[8] = (R[7] / R[0]) * H;
    R[11] = (R[10] / R[0]) * H;
  } else {
    R[8] = 0;
    R[11] = 0;
  }
  R[12] = (((I[5] + I[12]) + I[17]) + (I[18] - I[19])) + R[3];  // up-front outlay

  if (record.edition == Edition::Vga) {
    R[14] = I[1] + I[2];
    R[15] = 0;
    if (I[1] > 0 && R[3] > 0) R[15] = (I[0] * I[1]) / R[3];
  }

  for (int i = 0; i < rows; ++i) R[i] = Finite(R[i]);
  results.t = Finite(T);
}

void Calculate(const CalcRecord& record, ResultTable& results) {
  CalculateFormulas(record, results);
  detail::CalculateThresholds(record, results);
}

void DivideByCopiesSold(const CalcRecord& record, ResultTable& results) {
  const double copies = record.inputs[CopiesSoldField];
  if (!(copies > 0)) return;
  for (int row : MoneyRows) {
    // A huge amount over a tiny number of copies may overflow.
    results.values[row] = Finite(results.values[row] / copies);
  }
}

void CarryDetailSums(CalcRecord& record) {
  struct Group {
    int first;   // first detail item; the group has five
    int target;  // input the sum replaces
  };
  static constexpr Group kGroups[] = {{FirstDetail, FixedProductionField},
                                      {FirstDetail + DetailGroupSize, ProductionPerCopyField},
                                      {FirstDetail + 2 * DetailGroupSize, OtherCostsField},
                                      {FirstDetail + 3 * DetailGroupSize, OtherRevenueField}};
  for (const Group& group : kGroups) {
    double sum = 0;
    for (int k = group.first; k < group.first + DetailGroupSize; ++k) sum = record.details[k] + sum;
    // Amounts from a file can add up past what a double holds; such a sum
    // is not carried.
    if (sum > 0 && std::isfinite(sum)) record.inputs[group.target] = sum;
  }
}

}  // namespace lora::core
