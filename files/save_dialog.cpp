#include "files/save_dialog.h"

#include <optional>

#include "files/calc_file.h"
#include "files/known_files.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "sheet/sheet.h"
#include "support/error_text.h"
#include "support/form_input.h"

namespace lora::files {
namespace {

constexpr int NameCol = 42;

std::string Upper(std::string_view text) { return platform::Cp437Upper(text); }

// The accented letters of code page 437 and the sharp s: Ç ü é â ä à å ç
// ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö Ü, á í ó ú ñ Ñ, ß.
bool IsAccentedLetter(unsigned char c) { return (c >= 0x80 && c <= 0x9A) || (c >= 0xA0 && c <= 0xA5) || c == 0xE1; }

std::string_view TrimRight(std::string_view text) {
  auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// A message in the second key-line row, shown until a key is pressed.
void ShowMessage(sheet::Program& p, std::string_view message) {
  p.screen.Locate(p.ed.keyRow2, sheet::LabelCol);
  p.screen.SetCursorVisible(true);
  p.screen.Print(message);
  p.machine.WaitKey();
  p.screen.SetCursorVisible(false);
}

// Whether the file may be written: at once where no file of the name
// exists or it is the calculation on the sheet; otherwise only when the
// user answers J to the question that names the file and what it holds.
// `changed`: the file was asked about (or found absent) before and has
// changed since, so the question says so whatever the file is.
bool MayReplace(sheet::Program& p, const ReplaceCheck& check, bool changed) {
  if (check.kind == ReplaceCheck::Silently) return true;
  const bool changedFile = changed || check.kind == ReplaceCheck::ChangedFile;
  const std::string line1 = check.diskName + (changedFile ? " wurde inzwischen ge\x84ndert." : " existiert bereits.") +
                            " J = Ersetzen, sonst anderer Name";
  std::string line2 = "Keine Kalkulationsdatei";
  if (check.title) {
    const std::string_view title = TrimRight(*check.title);
    line2 = title.empty() ? "Ohne Titel" : "Titel: " + std::string(title);
  }
  return sheet::AskInKeyLines(p, line1, line2);
}

// Writes the calculation to the file of the name, asking first where it
// would replace another file. Between the question and the answer another
// program may write, replace or remove the file: the save then goes ahead
// only once the user has seen the file as it is now. The name written, or
// nothing when the user wants another name.
std::optional<std::string> WriteAsked(sheet::Program& p, const std::string& path) {
  for (bool changed = false;; changed = true) {
    const ReplaceCheck check = CheckReplace(p, path);
    if (!MayReplace(p, check, changed)) return std::nullopt;
    if (std::optional<std::string> written = WriteCheckedCalcFile(p, path, check)) return written;
  }
}

}  // namespace

bool IsLegalFileName(std::string_view name) {
  std::string_view trimmed = TrimRight(name);
  if (trimmed.empty() || static_cast<unsigned char>(platform::Cp437Upper(trimmed[0])) < 'A') return false;
  constexpr std::string_view extra = "_-$~!#%&@^'(){}`";
  for (char c : trimmed) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && !IsAccentedLetter(static_cast<unsigned char>(c)) && extra.find(c) == std::string_view::npos)
      return false;
  }
  return true;
}

SaveOutcome SaveDialog(sheet::Program& p) {
  std::string name = p.files.HasCurrentFile ? p.files.CurrentFileName : p.files.DefaultFileName;
  SaveOutcome outcome = SaveOutcome::Saved;
  for (bool asking = true; asking;) {
    sheet::ClearKeyLines(p);
    p.screen.Locate(p.ed.keyRow1, sheet::LabelCol);
    p.screen.SetCursorVisible(true);
    p.screen.Print(p.ed.savePrompt);
    const std::string key =
        support::BASFORMINPUT(p.machine, name, p.ed.keyRow1, NameCol, sheet::EditAttr, sheet::NormalAttr);
    p.screen.SetCursorVisible(false);
    asking = false;

    if (key == p.keys.Esc) {
      outcome = SaveOutcome::Cancelled;
    } else if (!IsLegalFileName(name)) {
      ShowMessage(p, "Illegaler Dateiname ");
      outcome = SaveOutcome::Refused;
    } else {
      // Looking for the file of the name lists the folder, which can fail
      // as the writing can (no permission, the folder gone): either way the
      // calculation stays in the program and the user can try again.
      try {
        const std::string path = Upper(TrimRight(name)) + ".DAT";
        const std::optional<std::string> written = WriteAsked(p, path);
        if (!written) {
          asking = true;  // another name, or Esc
          continue;
        }
        p.files.HasCurrentFile = true;
        p.files.CurrentFileName = Upper(name);
        sheet::MarkSaved(p);
        RememberSavedCalcFile(p, *written);
      } catch (const platform::PlatformError& e) {
        ShowMessage(p, support::ErrorText(e.Number(), support::ErrorWording::Printed));
        outcome = SaveOutcome::Failed;
      }
    }
  }
  sheet::ShowKeyLines(p);
  return outcome;
}

}  // namespace lora::files
