#include "cli/offscreen.h"

#include "core/calc_record.h"
#include "files/calc_file.h"
#include "sheet/sheet.h"

namespace lora::cli {

Offscreen::Offscreen(const sheet::EditionSettings& edition, platform::FileSystem& files)
    : machine_(console_, clock_, files), program_(edition, machine_) {
  program_.machine.TextMode(edition.screenRows);
  program_.keys = sheet::MakeKeyTable();
}

bool Offscreen::Load(std::string_view name) {
  sheet::Program& p = program_;
  core::CalcRecord record = core::MakeCalcRecord(p.ed.edition);
  if (!files::ReadCalcFile(record, p.machine.Files(), name)) return false;
  p.record = std::move(record);
  p.results = core::MakeResultTable(p.ed.edition);
  // As after F6: the VGA edition carries the detail sums before the
  // calculation (the general edition's reading has done so already).
  if (p.ed.edition == core::Edition::Vga) core::CarryDetailSums(p.record);
  sheet::RefreshSheet(p);
  return true;
}

}  // namespace lora::cli
