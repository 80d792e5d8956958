/*
 * Runs the sheet on a saved copy of the record with some inputs replaced; restarting from that
 * copy each time keeps one call's changes out of the next.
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
  for (const auto& [field, value] : inputs) p_.record.inputs[field] = core::InputRange(value);
}

const std::vector<double>& Variant::Results(std::initializer_list<std::pair<int, double>> inputs) {
  Set(inputs);
  sheet::RecalculationSequence(p_);
  return p_.results.values;
}

const core::ResultTable& Variant::Calculated(std::initializer_list<std::pair<int, double>> inputs) {
  Set(inputs);
  // A detail group with a positive sum overwrites its input, even one just set.
  core::CarryDetailSums(p_.record);
  sheet::Calculate(p_);
  return p_.results;
}

}  // namespace lora::cli
