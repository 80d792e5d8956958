// The loaded calculation with other values in some of its fields: each is
// set as if typed into the sheet's field (its range rule applied) and the
// sheet recalculates as after a changed field, so that every figure is the
// one the sheet would show. The file's values come back at the end.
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

  // The results the sheet shows with these inputs (index, value) and the
  // file's values in every other field.
  const std::vector<double>& Results(std::initializer_list<std::pair<int, double>> inputs);

  // The full calculation with these inputs, without the range rule of the
  // shown results: for solving, where a value far off the answer may give
  // figures beyond what the sheet shows.
  const core::ResultTable& Calculated(std::initializer_list<std::pair<int, double>> inputs);

  const core::CalcRecord& File() const { return file_; }

 private:
  void Set(std::initializer_list<std::pair<int, double>> inputs);

  sheet::Program& p_;
  core::CalcRecord file_;
};

// Input fields the scenarios vary, and the result row they read besides
// the shared ones.
using core::PriceField;
inline constexpr int CopiesField = core::CopiesSoldField;
using core::GuaranteeField;
inline constexpr int CreditedRoyaltiesRow = core::CreditedRoyaltyRow;

}  // namespace lora::cli
