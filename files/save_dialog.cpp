#include "files/save_dialog.h"

#include "core/number_text.h"
#include "files/calc_file.h"
#include "platform/error.h"
#include "sheet/sheet.h"
#include "support/form_input.h"

namespace lora::files {
namespace {

constexpr int NameCol = 42;

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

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

}  // namespace

bool IsLegalFileName(std::string_view name) {
  std::string_view trimmed = TrimRight(name);
  if (trimmed.empty() || Upper(std::string(1, trimmed[0]))[0] < 'A') return false;
  constexpr std::string_view extra = "_-$~!#%&@^'(){}`";
  for (char c : trimmed) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && extra.find(c) == std::string_view::npos) return false;
  }
  return true;
}

SaveOutcome SaveDialog(sheet::Program& p) {
  sheet::ClearKeyLines(p);
  p.screen.Locate(p.ed.keyRow1, sheet::LabelCol);
  p.screen.SetCursorVisible(true);
  p.screen.Print(p.ed.savePrompt);

  std::string name = p.files.HasCurrentFile ? p.files.CurrentFileName : p.files.DefaultFileName;
  const std::string key =
      support::BASFORMINPUT(p.machine, name, p.ed.keyRow1, NameCol, sheet::EditAttr, sheet::NormalAttr);
  p.screen.SetCursorVisible(false);

  SaveOutcome outcome = SaveOutcome::Saved;
  if (key == p.keys.Esc) {
    outcome = SaveOutcome::Cancelled;
  } else if (!IsLegalFileName(name)) {
    ShowMessage(p, "Illegaler Dateiname ");
    outcome = SaveOutcome::Refused;
  } else {
    try {
      WriteCalcFile(p.record, p.machine.Files(), Upper(std::string(TrimRight(name))) + ".DAT");
      p.files.HasCurrentFile = true;
      p.files.CurrentFileName = Upper(name);
      sheet::MarkSaved(p);
    } catch (const platform::PlatformError& e) {
      // The calculation stays in the program; the user can try again.
      ShowMessage(p, "Fehler-Nr." + core::FormatNumber(e.Number()) + " ");
      outcome = SaveOutcome::Failed;
    }
  }
  sheet::ShowKeyLines(p);
  return outcome;
}

}  // namespace lora::files
