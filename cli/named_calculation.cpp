/*
 * Splits the given name into a folder and a file name, then checks and loads the file inside the
 * constructor, so a NamedCalculation that exists holds a loaded sheet. A missing file, a foreign
 * file and a platform error while loading leave as Failure, while an early end goes to `warn` and
 * loading counts as done.
 */
#include "cli/named_calculation.h"

#include "platform/cp437.h"
#include "platform/error.h"

namespace lora::cli {
namespace {

// An absolute directory in the name replaces the folder, a relative one
// goes below it.
std::filesystem::path FolderOf(const std::filesystem::path& directory, const std::string& name) {
  return directory / std::filesystem::path(name).parent_path();
}

std::string BaseNameOf(const std::string& name) {
  std::string base = std::filesystem::path(name).filename().string();
  // A dot anywhere in the name counts as an extension: "ABC" becomes "ABC.DAT", but "ABC.X" stays
  // as it is.
  if (base.find('.') == std::string::npos) base += ".DAT";
  return base;
}

}  // namespace

// files_ is declared before sheet_, so it is already built when the Offscreen receives its
// reference.
NamedCalculation::NamedCalculation(const sheet::EditionSettings& ed, const std::filesystem::path& directory,
                                   const std::string& name, const Warn& warn)
    : files_(FolderOf(directory, name)), sheet_(ed, files_), fileName_(BaseNameOf(name)) {
  const std::string cp437 = platform::Utf8ToCp437(fileName_);
  try {
    if (!files_.Exists(cp437)) throw Failure("Datei " + name + " nicht gefunden.");
    if (!sheet_.Load(cp437)) throw Failure(name + " ist keine Kalkulationsdatei.");
    if (const files::CalcFileRead& read = sheet_.LastRead(); read.EndedEarly()) {
      const std::string onDisk = files_.FindExisting(cp437).value_or(cp437);
      warn("Warnung: " + EndedEarlyNote(P().record, onDisk, read.lines) + " (mit 0 gerechnet).");
    }
  } catch (const platform::PlatformError& e) {
    throw Failure("Datei " + name + " kann nicht gelesen werden: Fehler-Nr. " + std::to_string(e.Number()) + ", " +
                  platform::Cp437ToUtf8(platform::ErrorDescription(e.Number())));
  }
}

}  // namespace lora::cli
