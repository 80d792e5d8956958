#include "sheet/calculation.h"

#include "core/number_text.h"

namespace lora::sheet {

Calculation::Calculation(const EditionSettings& settings)
    : ed(settings), record(core::MakeCalcRecord(settings.edition)), results(core::MakeResultTable(settings.edition)) {
  files.savedRecord = record;
}

bool HasUnsavedChanges(const Calculation& c) { return !(c.record == c.files.savedRecord); }

void MarkSaved(Calculation& c) { c.files.savedRecord = c.record; }

void Calculate(Calculation& c) { core::Calculate(c.record, c.results); }

Trial& Trial::Set(std::initializer_list<std::pair<int, double>> inputs) {
  record_.inputs = original_.inputs;
  for (const auto& [field, value] : inputs) record_.inputs[field] = value;
  return *this;
}

const core::ResultTable& Trial::Calculated() {
  core::CarryDetailSums(record_);
  core::ApplyInputRanges(record_);
  core::Calculate(record_, results_);
  return results_;
}

const core::ResultTable& Trial::CalculateAndShow() {
  core::Calculate(record_, results_);
  core::ApplyShownRanges(record_, results_);
  return results_;
}

const core::ResultTable& Trial::Formulas() {
  core::CalculateFormulas(record_, results_);
  return results_;
}

}  // namespace lora::sheet
