/*
 * Runs trial calculations in the program's own record, each starting from the copy taken at
 * construction. The table returned belongs to the program, so the next run overwrites it.
 */
#include "cli/variant.h"

#include "core/number_text.h"
#include "sheet/sheet.h"

namespace lora::cli {

Variant::Variant(sheet::Program& p) : p_(p), file_(p.record) {}

Variant::~Variant() {
  p_.record = file_;
  sheet::RecalculationSequence(p_);
}

void Variant::Set(std::initializer_list<std::pair<int, double>> inputs) {
  p_.record = file_;
  for (const auto& [field, value] : inputs) p_.record.inputs[field] = value;
}

const core::ResultTable& Variant::Calculated(std::initializer_list<std::pair<int, double>> inputs) {
  // Comes before the carrying, so a detail sum above 0 replaces a value set for input 6, 7, 18 or
  // 19.
  Set(inputs);
  // The sheet's recalculation sequence up to its shown results.
  core::CarryDetailSums(p_.record);
  for (double& value : p_.record.inputs) value = core::InputRange(value);
  sheet::Calculate(p_);
  return p_.results;
}

std::vector<double> Figures(const sheet::Program& p) {
  core::ResultTable table = p.results;
  core::Calculate(p.record, table);
  return table.values;
}

}  // namespace lora::cli
