#include "files/load_dialog.h"

#include "files/calc_file.h"
#include "files/catalogue.h"
#include "files/known_files.h"
#include "files/message_screen.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "sheet/sheet.h"
#include "support/error_text.h"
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

// The name of the file as the catalogue entry gives it ("KURZ.DAT").
std::string EntryFileName(const std::string& entry) {
  std::string base = entry.substr(0, 8);
  base.erase(base.find_last_not_of(' ') + 1);
  return base + entry.substr(8);
}

// What a file that ended early has left of the calculation before: the
// sheet stands with the loaded values, the message tells which came from
// the file and which not.
void ShowEndedEarly(sheet::Program& p, const std::string& entry, int lines) {
  const MissingValues missing = MissingAfter(p.record, lines);
  std::string which;
  if (!missing.firstLabel.empty()) {
    which = "Ab " + missing.firstLabel + " Werte der vorigen Kalkulation" +
            (missing.constantsToo ? ", auch Konstanten" : "") + "! ";
  } else if (missing.firstDetail > 1) {
    which = "Einzelposten ab Nr. " + std::to_string(missing.firstDetail) + " auf 0 gesetzt! ";
  } else {
    which = "Einzelposten auf 0 gesetzt! ";
  }
  sheet::RefreshSheet(p);
  sheet::ShowKeyLineMessage(p, "Warnung: " + EndedEarlyText(EntryFileName(entry), lines) + "!", which);
}

struct Loading {
  LoadOutcome outcome;
  std::string entry;
  int lines = 0;  // lines of the loaded file
};

Loading LoadChosen(sheet::Program& p) {
  try {
    if (!ScanCatalogue(p)) return {LoadOutcome::NoFiles, {}};
  } catch (const platform::PlatformError& e) {
    // The folder cannot be listed: the calculation stays on the sheet.
    sheet::ShowKeyLineMessage(
        p, "Verzeichnis kann nicht gelesen werden: " + support::ErrorText(e.Number(), support::ErrorWording::InText),
        support::ErrorName(e.Number()) + " ");
    return {LoadOutcome::Unreadable, {}};
  }
  const CatalogueChoice choice = PickCatalogueEntry(p);
  if (choice.key == p.keys.Esc) return {LoadOutcome::Cancelled, choice.entry};

  platform::FileSystem& files = p.machine.Files();
  // The real name on disk, whatever its case.
  const std::string& fileName = p.CatalogueFiles[p.CatalogueIndex];
  if (support::BASFILECHECK(files, fileName) != support::filecheck::Ordinary) {
    return {LoadOutcome::Refused, choice.entry};
  }
  // What the file holds before it is read: saving over it later asks
  // nothing while it still holds just that.
  const auto contents = CalcFileContents(files, fileName);
  // Read beside the calculation on the sheet, which it replaces only once it
  // has turned out to be a calculation file.
  core::CalcRecord loaded = p.record;
  CalcFileRead read;
  try {
    read = ReadCalcFile(loaded, files, fileName);
  } catch (const platform::PlatformError&) {
    // Gone or unreadable since the check: nothing is taken over.
    return {LoadOutcome::Refused, choice.entry};
  }
  if (!read.isCalcFile) {
    ShowWrongFileMessage(p, choice.entry);
    return {LoadOutcome::WrongFile, choice.entry};
  }
  // Changes not saved go only when the user says so, as at the end of the
  // program.
  if (sheet::HasUnsavedChanges(p) &&
      !sheet::AskInKeyLines(p, "Kalkulation nicht gespeichert! J = Laden ohne Speichern, sonst zur\x81" "ck", "")) {
    return {LoadOutcome::Cancelled, choice.entry};
  }
  p.record = std::move(loaded);
  p.files.CurrentFileName = platform::Cp437Upper(choice.entry.substr(0, 8));
  p.files.HasCurrentFile = true;
  if (contents) RememberCalcFile(p, fileName, *contents);
  return {LoadOutcome::Loaded, choice.entry, read.lines};
}

}  // namespace

LoadOutcome LoadDialog(sheet::Program& p) {
  sheet::ClearKeyLines(p);
  const Loading loading = LoadChosen(p);
  // Before the sheet is recalculated, after a load and after a cancel alike.
  CarryDetailSumsAfterLoading(p.record);
  if (loading.outcome == LoadOutcome::Loaded && loading.lines < CalcFileLineCount) {
    ShowEndedEarly(p, loading.entry, loading.lines);
  }
  return loading.outcome;
}

}  // namespace lora::files
