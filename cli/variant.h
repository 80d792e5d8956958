// The loaded calculation with other values in some of its fields: each is
// set as if typed into the sheet's field (its range rule applied) and the
// sheet recalculates as after a changed field, so that every figure is the
// one the sheet calculates. The file's values come back at the end.
//
// The figures are those of the calculation, without the range rule of the
// shown results: where the sheet shows 0 for a result beyond its picture,
// the command line's tables show the result itself.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "core/calc_record.h"
#include "sheet/program.h"

namespace lora::cli {

class Variant {
 public:
  explicit Variant(sheet::Program& p);
  ~Variant();
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  // The full calculation with these inputs (index, value) and the file's
  // values in every other field, as the sheet's recalculation makes it:
  // the detail sums carried, the range rule of the inputs applied.
  const core::ResultTable& Calculated(std::initializer_list<std::pair<int, double>> inputs);
  // Its result rows.
  const std::vector<double>& Results(std::initializer_list<std::pair<int, double>> inputs) {
    return Calculated(inputs).values;
  }

  const core::CalcRecord& File() const { return file_; }

 private:
  void Set(std::initializer_list<std::pair<int, double>> inputs);

  sheet::Program& p_;
  core::CalcRecord file_;
};

// The results of the calculation loaded into `p`, from the values its
// fields show, without the range rule of the shown results.
std::vector<double> Figures(const sheet::Program& p);

// Input fields the scenarios vary, and the result row they read besides
// the shared ones.
using core::PriceField;
inline constexpr int CopiesField = core::CopiesSoldField;
using core::GuaranteeField;
inline constexpr int CreditedRoyaltiesRow = core::CreditedRoyaltyRow;

}  // namespace lora::cli
