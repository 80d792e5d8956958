#include "files/load_dialog.h"

#include "files/calc_file.h"
#include "files/catalogue.h"
#include "files/known_files.h"
#include "files/message_screen.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "sheet/sheet.h"
#include "support/file_check.h"

namespace lora::files {
namespace {

constexpr int TextModeRows = 25;

void ShowWrongFileMessage(sheet::Program& p, const std::string& entry) {
  BeginMessageScreen(p);
  if (p.ed.requiresVga) {
    p.machine.TextMode(TextModeRows);
  } else {
    p.screen.SetColor(7, 0);
  }
  p.screen.Clear();
  p.screen.PrintLine(entry + " ist eine falsche Kalkulationsdatei");
  p.screen.PrintLine("");
  p.screen.PrintLine("Unterverzeichnis darf nur DAT-Dateien f\x81r Kalkulation enthalten");
  EndMessageScreen(p);
}

LoadOutcome LoadChosen(sheet::Program& p) {
  if (!ScanCatalogue(p)) return LoadOutcome::NoFiles;
  const CatalogueChoice choice = PickCatalogueEntry(p);
  if (choice.key == p.keys.Esc) return LoadOutcome::Cancelled;

  platform::FileSystem& files = p.machine.Files();
  // The real name on disk, whatever its case.
  const std::string& fileName = p.CatalogueFiles[p.CatalogueIndex];
  if (support::BASFILECHECK(files, fileName) != support::filecheck::Ordinary) return LoadOutcome::Refused;

  // What the file holds before it is read: saving over it later asks
  // nothing while it still holds just that.
  const auto contents = CalcFileContents(files, fileName);
  core::CalcRecord loaded = p.record;
  bool isCalcFile;
  try {
    isCalcFile = ReadCalcFile(loaded, files, fileName);
  } catch (const platform::PlatformError&) {
    return LoadOutcome::Refused;  // gone or unreadable since the check: nothing is taken over
  }
  if (!isCalcFile) {
    ShowWrongFileMessage(p, choice.entry);
    return LoadOutcome::WrongFile;
  }
  p.record = std::move(loaded);
  p.files.CurrentFileName = platform::Cp437Upper(choice.entry.substr(0, 8));
  p.files.HasCurrentFile = true;
  if (contents) RememberCalcFile(p, fileName, *contents);
  return LoadOutcome::Loaded;
}

}  // namespace

LoadOutcome LoadDialog(sheet::Program& p) {
  sheet::ClearKeyLines(p);
  const LoadOutcome outcome = LoadChosen(p);
  // The VGA edition carries the detail sums before the sheet is
  // recalculated, after a load and after a cancel alike; the general
  // edition did so while reading.
  if (!core::HasConstants(p.record.edition)) core::CarryDetailSums(p.record);
  return outcome;
}

}  // namespace lora::files
