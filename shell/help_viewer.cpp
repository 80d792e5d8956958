#include <memory>
#include <optional>

#include "platform/error.h"
#include "platform/files.h"
#include "sheet/sheet.h"
#include "shell/editors.h"
#include "support/file_check.h"

namespace lora::shell {
using namespace sheet;
namespace {

const char* const HelpFileName = "LORANDIX.HLP";
constexpr int PageLines = 20;
constexpr std::size_t LineWidth = 74;
// The help file is read up to this size, like a calculation file, so that
// no file of that name can take the memory; the shipped help is far
// smaller. The pages beyond it are not shown.
constexpr std::size_t HelpFileMaxBytes = std::size_t{1} << 20;

// The help file as far as it is read; nothing when it cannot be opened
// (no permission to read it, a read error): such a file is missing help
// too, and never ends the program.
std::unique_ptr<platform::InFile> OpenUpToLimit(platform::FileSystem& files) {
  try {
    return files.Open(HelpFileName, HelpFileMaxBytes);
  } catch (const platform::PlatformError&) {
    return nullptr;
  }
}

// A help file in the current directory is shown only when the file check
// finds an ordinary file that may be written; the installed copy, read-only
// by nature, also when it is read-only.
std::unique_ptr<platform::InFile> OpenHelpFile(Program& p, std::optional<platform::FileSystem>& installed) {
  namespace check = support::filecheck;
  platform::FileSystem& here = p.machine.Files();
  const int found = support::BASFILECHECK(here, HelpFileName);
  if (found == check::Ordinary) return OpenUpToLimit(here);
  if (found != check::NotFound || p.InstalledDataDir.empty()) return nullptr;
  installed.emplace(p.InstalledDataDir);
  const int copy = support::BASFILECHECK(*installed, HelpFileName);
  if (copy != check::Ordinary && copy != check::ReadOnly) return nullptr;
  return OpenUpToLimit(*installed);
}

// The first 74 columns of a line, tabs taken to the next multiple of 8.
std::string ShownPart(const std::string& line) {
  std::string shown;
  for (char c : line) {
    if (shown.size() >= LineWidth) break;
    if (c == '\t') {
      do shown += ' ';
      while (shown.size() % 8 != 0);
    } else {
      shown += c;
    }
  }
  if (shown.size() > LineWidth) shown.resize(LineWidth);
  return shown;
}

// Waits for F1 or Esc; other keys are ignored.
std::string WaitForPageKey(Program& p) {
  for (;;) {
    std::string key = p.machine.WaitKey();
    if (key == p.keys.F[1] || key == p.keys.Esc) return key;
  }
}

}  // namespace

void HelpViewer(Program& p) {
  platform::TextScreen& s = p.screen;
  std::optional<platform::FileSystem> installed;
  std::unique_ptr<platform::InFile> file = OpenHelpFile(p, installed);
  if (!file) {
    ClearPanel(p);
    s.SetColor(NormalAttr % 16, NormalAttr / 16);
    s.Locate(p.ed.helpMissingRow, LabelCol);
    s.Print("Hilfe-Datei fehlt!");
    p.machine.WaitKey();
    return;
  }

  ClearPanel(p);
  s.SetColor(HelpFore, TextBack);
  int row = p.ed.firstRow;
  int lines = 0;  // lines shown on the current page
  while (!file->AtEnd()) {
    const std::string line = file->ReadLine();
    s.Locate(row, LabelCol);
    s.Print(ShownPart(line));
    ++row;
    if (++lines == PageLines) {
      const std::string key = WaitForPageKey(p);
      ClearPanel(p);
      row = p.ed.firstRow;
      lines = 0;
      if (key == p.keys.Esc) break;
    }
  }
  file->Close();
  if (lines > 0) WaitForPageKey(p);
  s.SetColor(TextFore, TextBack);
}

}  // namespace lora::shell
