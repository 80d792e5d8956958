/*
 * Runs a sheet program on a console without output and loads calculation files into it. Load reads
 * into a fresh record and hands it over once the file has proved to be a calculation file, then
 * renews the results and redraws the sheet.
 */
#include "cli/offscreen.h"

#include "core/calc_record.h"
#include "files/calc_file.h"
#include "platform/cp437.h"
#include "sheet/sheet.h"

namespace lora::cli {

Offscreen::Offscreen(const sheet::EditionSettings& edition, platform::FileSystem& files)
    : machine_(console_, clock_, files), program_(edition, machine_) {
  program_.machine.TextMode(edition.screenRows);
  program_.keys = sheet::MakeKeyTable();
}

bool Offscreen::Load(std::string_view name) {
  sheet::Program& p = program_;
  // F6 in a program just started: what the file lacks is as in a new
  // calculation, never a figure of the file loaded before.
  core::CalcRecord record = core::MakeCalcRecord(p.ed.edition);
  // Cleared first, so that after an exception from LoadCalcFile LastRead() does not still describe
  // the previous file.
  lastRead_ = {};
  lastRead_ = files::LoadCalcFile(record, p.machine.Files(), name);
  // The program keeps the record and results it had before, so a caller must not take them for
  // this file's.
  if (!lastRead_.isCalcFile) return false;
  p.record = std::move(record);
  p.results = core::MakeResultTable(p.ed.edition);
  sheet::RefreshSheet(p);
  return true;
}

std::string EndedEarlyNote(const core::CalcRecord& record, std::string_view fileName, int lines) {
  const files::MissingValues missing = files::MissingAfter(record, lines);
  std::string text = files::EndedEarlyText(fileName, lines) + ", ";
  if (!missing.firstLabel.empty()) {
    text += "Werte ab " + missing.firstLabel + (missing.constantsToo ? " und die Konstanten" : "") + " fehlen";
  } else if (missing.firstDetail > 1) {
    text += "Einzelposten ab Nr. " + std::to_string(missing.firstDetail) + " fehlen";
  } else {
    text += "Einzelposten fehlen";
  }
  return platform::Cp437ToUtf8(text);
}

}  // namespace lora::cli
