// The calculation of one book title as the program holds it: the record, its
// results and the file-dialog state, in the edition's settings. The sheet
// shows it; the command line and the documents work with it alone, without
// a screen.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "core/calc_record.h"
#include "platform/files.h"
#include "sheet/edition.h"

namespace lora::sheet {

// The name of the last calculation file saved or loaded.
struct FileDialogState {
  bool HasCurrentFile = false;
  std::string CurrentFileName;                // upper case, normally 8 characters
  std::string DefaultFileName = "LORANDIX";   // offered before any save or load
  // The record as it stood at start-up or at the last save or load.
  core::CalcRecord savedRecord;
  // The calculation file on the sheet: the one last loaded or saved, by its
  // name on disk, with what it held then. Saving over it asks nothing while
  // it still holds that and the sheet's title is its title; every other
  // file is replaced only when the user says so.
  struct SheetFile {
    std::string diskName;
    platform::FileContents contents;
  };
  std::optional<SheetFile> sheetFile;
};

struct Calculation {
  // A new calculation of the edition: every value 0, the title blank, every
  // label in place.
  explicit Calculation(const EditionSettings& settings);

  const EditionSettings& ed;
  core::CalcRecord record;
  core::ResultTable results;
  FileDialogState files;
};

// Whether the calculation differs from what was last saved or loaded (or
// from the empty calculation of the start).
bool HasUnsavedChanges(const Calculation& c);
// The calculation now on the sheet is the one on disk.
void MarkSaved(Calculation& c);

// The full calculation on the record into the results.
void Calculate(Calculation& c);

// The calculation with some inputs tried, on a copy: the one it was made
// from is never touched and must outlive the trial. What the charts sample,
// the report's what-if blocks print, the scenarios tabulate and the goal
// seek solves.
class Trial {
 public:
  explicit Trial(const Calculation& c) : Trial(c.record, c.results) {}
  Trial(const core::CalcRecord& record, const core::ResultTable& results)
      : original_(record), record_(record), results_(results) {}

  // The inputs stored as given, every other input and every detail item as
  // in the calculation (also after an earlier trial).
  Trial& Set(std::initializer_list<std::pair<int, double>> inputs);
  // The detail items whose sum the recalculation carries into `field`
  // (Fixe Herstellkosten, Var.Herstellstückkosten, Sonstige Kosten or
  // Sonstige Erlöse) set to 0 until the next Set, so that the value set for
  // the field stands: the sheet with that value typed in and those items
  // cleared.
  Trial& WithoutDetailsOf(int field);

  // As after a changed field on the sheet: the detail sums carried, the
  // inputs brought into their fields' range and the full calculation;
  // figures beyond what the sheet shows are kept (the scenarios' tables,
  // the goal seek).
  const core::ResultTable& Calculated();
  // The full calculation of the values as they are stored, then both range
  // rules, as the sheet shows values it did not calculate itself (the
  // report's what-if blocks).
  const core::ResultTable& CalculateAndShow();
  // The formulas only, without the thresholds (the chart's points).
  const core::ResultTable& Formulas();

  const core::CalcRecord& Record() const { return record_; }
  const core::ResultTable& Results() const { return results_; }

 private:
  const core::CalcRecord& original_;
  core::CalcRecord record_;
  core::ResultTable results_;
};

}  // namespace lora::sheet
