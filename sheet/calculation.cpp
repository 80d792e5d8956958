/*
 * Calculates a record into its results, finds unsaved edits by comparing with a saved copy, and
 * runs trials that start from an original record.
 */
#include "sheet/calculation.h"

#include "core/number_text.h"

namespace lora::sheet {

Calculation::Calculation(const EditionSettings& settings)
    : ed(settings), record(core::MakeCalcRecord(settings.edition)), results(core::MakeResultTable(settings.edition)) {
  // Without this copy a new calculation would count as changed.
  files.savedRecord = record;
}

bool HasUnsavedChanges(const Calculation& c) { return !(c.record == c.files.savedRecord); }

void MarkSaved(Calculation& c) { c.files.savedRecord = c.record; }

void Calculate(Calculation& c) { core::Calculate(c.record, c.results); }

Trial& Trial::Set(std::initializer_list<std::pair<int, double>> inputs) {
  // Undoes earlier Set and WithoutDetailsOf changes, so WithoutDetailsOf must come after Set.
  record_.inputs = original_.inputs;
  record_.details = original_.details;
  for (const auto& [field, value] : inputs) record_.inputs[field] = value;
  return *this;
}

Trial& Trial::WithoutDetailsOf(int field) {
  // The groups of five detail items in the order of their fields, as the
  // detail sums carry them.
  static constexpr int Fields[] = {core::FixedProductionField, core::ProductionPerCopyField, core::OtherCostsField,
                                   core::OtherRevenueField};
  for (int group = 0; group < 4; ++group) {
    if (Fields[group] != field) continue;
    // For OtherCostsField group is 2: with five items each, FirstDetail + 10 to FirstDetail + 14
    // become 0.
    const int first = core::FirstDetail + group * core::DetailGroupSize;
    for (int k = first; k < first + core::DetailGroupSize; ++k) record_.details[k] = 0;
  }
  return *this;
}

const core::ResultTable& Trial::Calculated() {
  // The sums must reach their fields before ranges and formulas use them.
  core::CarryDetailSums(record_);
  core::ApplyInputRanges(record_);
  core::Calculate(record_, results_);
  return results_;
}

const core::ResultTable& Trial::CalculateAndShow() {
  // Detail sums are not carried here; ranges apply only after the formulas have used the inputs as
  // set.
  core::Calculate(record_, results_);
  core::ApplyShownRanges(record_, results_);
  return results_;
}

const core::ResultTable& Trial::Formulas() {
  core::CalculateFormulas(record_, results_);
  return results_;
}

}  // namespace lora::sheet
