/*
 * Turns the unsaved calculation into calculation-file bytes for a RescueFile to hold, and finds
 * such files in a folder by their names alone. The constants below shape the names made; the
 * search mask and the length and offset in the name check repeat that shape by hand, so all must
 * change together.
 */
#include "files/rescued.h"

#include "files/calc_file.h"
#include "platform/error.h"
#include "sheet/sheet.h"

namespace lora::files {
namespace {

constexpr const char* Prefix = "RETT";
constexpr int Digits = 4;
constexpr const char* Suffix = ".DAT";

// The mask also lets through RETT1.DAT, since ? may match nothing, and rett0001.dat, since it
// ignores case; both fail here.
bool IsRescueName(std::string_view name) {
  if (name.size() != 12 || !name.starts_with(Prefix) || !name.ends_with(Suffix)) return false;
  for (char c : name.substr(4, Digits))
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

platform::RescueFile MakeRescueFile(const platform::FileSystem& files) {
  return platform::RescueFile(files.Directory(), Prefix, Digits, Suffix);
}

void KeepRescued(const sheet::Program& p, platform::RescueFile& rescue, core::CalcRecord& held) {
  if (!sheet::HasUnsavedChanges(p)) {
    if (rescue.Holding()) rescue.Hold({});
    return;
  }
  // Once saved, the rescue is emptied but held keeps its old record, so equality alone would leave
  // a calculation changed back to it without a rescue.
  if (rescue.Holding() && p.record == held) return;
  held = p.record;
  rescue.Hold(CalcFileBytes(p.record));
}

std::vector<std::string> RescuedFiles(platform::FileSystem& files) {
  std::vector<std::string> names;
  try {
    for (std::string& name : files.Search("RETT????.DAT", SIZE_MAX))
      if (IsRescueName(name)) names.push_back(std::move(name));
  } catch (const platform::PlatformError&) {
    // A folder that cannot be listed shows none.
  }
  return names;
}

void ShowRescuedFiles(sheet::Program& p) {
  const std::vector<std::string> names = RescuedFiles(p.machine.Files());
  if (names.empty()) return;
  std::string line1 = "Gerettet beim Programmabbruch: " + names.front();
  if (names.size() == 2) line1 += " und " + names[1];
  if (names.size() > 2) line1 += " und " + std::to_string(names.size() - 1) + " weitere";
  sheet::ShowKeyLineMessage(p, line1, "Mit F6 laden und unter eigenem Namen sichern, danach die Datei l\x94schen.");
}

}  // namespace lora::files
