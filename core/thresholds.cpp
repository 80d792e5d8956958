// The price and print-run thresholds, the second step of Calculate.
//
// Costs are linear in the retail price and in the copies sold except for the
// royalties, which are the larger of the guarantee and the credited
// royalties. Each threshold is solved in closed form on the piece where the
// credited royalties reach the guarantee; if they fall short of it at that
// solution, it is solved once more on the guarantee piece.

#include <cmath>

#include "core/calc_record.h"

namespace lora::core {

const ThresholdRows& ThresholdRowsOf(Edition edition) {
  static constexpr ThresholdRows general{.first = 14, .last = 19,
                                         .dsPrice = 14, .dsCopies = 15,
                                         .minPrice1 = 16, .minPrice2 = 17,
                                         .cover1 = 18, .cover2 = 19,
                                         .sale1 = -1, .sale2 = -1,
                                         .dbPrice = -1, .dbCopies = -1,
                                         .limitCover = false};
  static constexpr ThresholdRows vga{.first = 16, .last = 25,
                                     .dsPrice = 16, .dsCopies = 17,
                                     .minPrice1 = 18, .minPrice2 = 19,
                                     .cover1 = 20, .cover2 = 21,
                                     .sale1 = 22, .sale2 = 23,
                                     .dbPrice = 24, .dbCopies = 25,
                                     .limitCover = true};
  return edition == Edition::Vga ? vga : general;
}

}  // namespace lora::core

namespace lora::core::detail {

namespace {

double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

// One threshold: the first piece S2 / S1, kept when the credited royalties at
// that value reach the guarantee, else the guarantee piece S2g / S1g, which
// is not tested again. A piece without a positive divisor and dividend has
// no solution; when the first piece has none, neither has the threshold.
template <class CreditedAt>
double Solve(double s1, double s2, CreditedAt creditedAt, double guarantee, double s1g,
             double s2g) {
  if (!(s1 > 0 && s2 > 0)) return 0;
  const double value = s2 / s1;
  if (creditedAt(value) >= guarantee) return value;
  if (s1g > 0 && s2g > 0) return s2g / s1g;
  return 0;
}

}  // namespace

void CalculateThresholds(const CalcRecord& record, ResultTable& results) {
  const ThresholdRows& rows = ThresholdRowsOf(record.edition);
  std::vector<double>& R = results.values;
  for (int row = rows.first; row <= rows.last; ++row) R[row] = 0;

  // No outlay, nothing to cover; B = 0 marks a calculation that was not done.
  if (!(R[OutlayRow] > 0) || results.b == 0) return;

  const std::vector<double>& I = record.inputs;
  const double H = results.h;
  const double B = results.b;
  const double K2 = K(record, 2);
  const double K3 = K(record, 3);
  const double K4 = K(record, 4);
  const double K5 = K(record, 5);

  const double F = (I[5] + I[12]) + (I[18] - I[19]);
  const double N = (H - I[3]) / (B * H);
  const double P = ((H - K2) - K3) - I[10];
  const double L = I[8] / H + I[9] / B;
  const double A = (I[13] / H + I[14] / B) + I[15] * N;
  const double V = I[11] + I[4];
  const double G = ((P - K4) - K5) * N;
  const double G2 = (P - K4) * N;
  const double C1 = (R[3] + F) + I[1] * V;
  const double C2 = (I[6] + F) + I[2] * I[7];
  const double M = ((I[0] * N) * P - I[0] * L) - V;
  const double U = (I[0] * L + V) + I[7];

  const double I0 = I[0];
  const double I1 = I[1];
  const double I16 = I[16];
  const double I17 = I[17];

  // Credited royalties at a retail price x for the given copies sold, and
  // for y copies sold at the given price.
  const auto atPrice = [&](double x) { return (x * A + I16) * I1; };
  const auto atCopies = [&](double y) { return (I0 * A + I16) * y; };

  // Copies to sell when every copy sold is also printed, covering the costs
  // and the overhead rate (Verkaufsauflage I) or the costs only (II).
  const auto sale1 = [&] {
    return Solve(((G2 - A) * I0 - U) - I16, C2, atCopies, I17, I0 * G2 - U, I17 + C2);
  };
  const auto sale2 = [&] {
    return Solve(((M - I[7]) - I0 * A) - I16, C2, atCopies, I17, M - I[7], I17 + C2);
  };

  const double fixedCosts = R[3] + F;

  R[rows.dsPrice] = Solve(((G - L) - A) * I1, I1 * I16 + C1, atPrice, I17,
                          (G - L) * I1, I17 + C1);
  R[rows.minPrice1] = Solve(((G2 - L) - A) * I1, I1 * I16 + C1, atPrice, I17,
                            (G2 - L) * I1, I17 + C1);
  R[rows.minPrice2] = Solve((((N * P) - L) - A) * I1, I1 * I16 + C1, atPrice, I17,
                            ((N * P) - L) * I1, I17 + C1);
  R[rows.dsCopies] = Solve(((G - A) * I0 - U) - I16, C2, atCopies, I17, I0 * G - U, I17 + C2);

  if (I1 != 0) {
    // The print run I1 + I2 is given and its production costs are spent:
    // copies sold out of it that cover the costs plus the overhead amount
    // R9, or the costs only.
    R[rows.cover1] = Solve((M - I0 * A) - I16, fixedCosts + R[9], atCopies, I17, M,
                           (fixedCosts + R[9]) + I17);
    R[rows.cover2] = Solve((M - I0 * A) - I16, fixedCosts, atCopies, I17, M, fixedCosts + I17);
    if (rows.limitCover) {
      const double limit = I1 + 1;
      if (R[rows.cover1] > limit) R[rows.cover1] = 0;
      if (R[rows.cover2] > limit) R[rows.cover2] = 0;
    }
  } else {
    // No print run: every copy sold is also printed.
    R[rows.cover1] = sale1();
    R[rows.cover2] = sale2();
  }

  if (rows.sale1 >= 0) {
    const double I25 = I[25];
    R[rows.sale1] = sale1();
    R[rows.sale2] = sale2();
    R[rows.dbPrice] = Solve((((N * P) - L) - A) * I1, ((I1 * I16) + C1) + I25, atPrice, I17,
                            ((N * P) - L) * I1, (I17 + C1) + I25);
    R[rows.dbCopies] = Solve(((M - I[7]) - I0 * A) - I16, I25 + C2, atCopies, I17, M - I[7],
                             (I17 + C2) + I25);
  }

  for (int row = rows.first; row <= rows.last; ++row) R[row] = Finite(R[row]);
}

}  // namespace lora::core::detail
