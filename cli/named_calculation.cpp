/*
 * Opens a calculation file by the name a user gave and brings it to the state the sheet would
 * show. The constructor splits the name into folder and file name, checks that the file name can
 * be written in code page 437, then loads, recalculates and limits the figures. A missing file, a
 * file of another kind or a platform error while reading ends in a Failure with a German sentence;
 * a file that stops early is still used, with a warning.
 */
#include "cli/named_calculation.h"

#include "core/number_text.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "sheet/sheet.h"
#include "support/error_text.h"

namespace lora::cli {
namespace {

// An absolute directory in the name replaces the folder, a relative one
// goes below it.
std::filesystem::path FolderOf(const std::filesystem::path& directory, const std::string& name) {
  // A name without a directory has an empty parent path, which leaves the given folder in effect.
  return directory / std::filesystem::path(name).parent_path();
}

std::string BaseNameOf(const std::string& name) {
  CheckFileName(name);
  std::string base = std::filesystem::path(name).filename().string();
  // The ending is added only where there is no dot at all: "ALPHA" becomes "ALPHA.DAT", while
  // "ALPHA.X" stays as it is.
  if (base.find('.') == std::string::npos) base += ".DAT";
  return base;
}

// The length of the UTF-8 character at the start of `text`, 0 where the
// bytes are none (also an overlong form or a surrogate).
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // `text` must not be empty, since its first byte is read before any length is tested.
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  if (lead < 0x80)
    length = 1;
  else if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  // Also refuses a character cut off by the end of the text, before the loop reads its missing
  // bytes.
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  // The second byte decides at the edges: after E0 values below A0 would be overlong, after ED
  // values from A0 on are surrogates.
  if (length == 3 && ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0))) return 0;
  // Likewise after F0 values below 90 are overlong, and after F4 values from 90 on lie beyond
  // U+10FFFF.
  if (length == 4 && ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90))) return 0;
  return length;
}

}  // namespace

std::string NamedError(int number) {
  return platform::Cp437ToUtf8(support::ErrorText(number, support::ErrorWording::Named));
}

void CheckFileName(const std::string& path) {
  // Only the last part of the path is checked, as the directories are not converted to code page
  // 437.
  const std::string name = std::filesystem::path(path).filename().string();
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = Utf8Length(std::string_view(name).substr(i));
    if (length == 0) throw Failure("Der Dateiname " + path + " ist kein UTF-8-Text.");
    const std::string character = name.substr(i, length);
    // A character outside the code page does not survive the way there and back, which is how it
    // is found.
    if (platform::Cp437ToUtf8(platform::Utf8ToCp437(character)) != character)
      throw Failure("Der Dateiname " + path + " enth\u00e4lt das Zeichen \u201e" + character +
                    "\u201c, das es in Codepage 437 nicht gibt.");
    i += length;
  }
}

files::CalcFileRead LoadAsOnTheSheet(sheet::Calculation& c, platform::FileSystem& files, std::string_view name) {
  // Read into a fresh record, so that `c` keeps its old contents when the file is no calculation.
  core::CalcRecord record = core::MakeCalcRecord(c.ed.edition);
  const files::CalcFileRead read = files::LoadCalcFile(record, files, name);
  if (!read.isCalcFile) return read;
  c.record = std::move(record);
  c.results = core::MakeResultTable(c.ed.edition);
  sheet::Calculate(c);
  // Comes after Calculate because it works on the results as well as the inputs.
  core::ApplyShownRanges(c.record, c.results);
  return read;
}

std::string EndedEarlyNote(const core::CalcRecord& record, std::string_view fileName, int lines) {
  const files::MissingValues missing = files::MissingAfter(record, lines);
  std::string text = files::EndedEarlyText(fileName, lines) + ", ";
  // The earliest gap is named: missing inputs first, then the detail items from a number on, such
  // as "ab Nr. 3", and otherwise the items without a number.
  if (!missing.firstLabel.empty()) {
    text += "Werte ab " + missing.firstLabel + (missing.constantsToo ? " und die Konstanten" : "") + " fehlen";
  } else if (missing.firstDetail > 1) {
    text += "Einzelposten ab Nr. " + std::to_string(missing.firstDetail) + " fehlen";
  } else {
    text += "Einzelposten fehlen";
  }
  // Converted once at the end, so every piece added above has to be in code page 437; the literals
  // are plain ASCII.
  return platform::Cp437ToUtf8(text);
}

std::string TimeOfDayNow() { return sheet::TimeOfDay(platform::SystemClock().Now()); }

NamedCalculation::NamedCalculation(const sheet::EditionSettings& ed, const std::filesystem::path& directory,
                                   const std::string& name, const Warn& warn)
    : files_(FolderOf(directory, name)), calc_(ed), fileName_(BaseNameOf(name)) {
  // BaseNameOf has already checked the name, so this conversion loses no character.
  const std::string cp437 = platform::Utf8ToCp437(fileName_);
  try {
    if (!files_.Exists(cp437)) throw Failure("Datei " + name + " nicht gefunden.");
    read_ = LoadAsOnTheSheet(calc_, files_, cp437);
    if (!read_.isCalcFile) throw Failure(name + " ist keine Kalkulationsdatei.");
    if (read_.EndedEarly()) {
      // The warning prefers the name found in the folder and falls back to the typed one.
      const std::string onDisk = files_.FindExisting(cp437).value_or(cp437);
      warn("Warnung: " + EndedEarlyNote(calc_.record, onDisk, read_.lines) + " (mit 0 gerechnet).");
    }
  } catch (const platform::PlatformError& e) {
    throw Failure("Datei " + name + " kann nicht gelesen werden: " + NamedError(e.Number()));
  }
}

}  // namespace lora::cli
