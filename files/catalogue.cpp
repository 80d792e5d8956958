#include "files/catalogue.h"

#include <algorithm>
#include <climits>

#include "files/calc_file.h"
#include "files/message_screen.h"
#include "platform/cp437.h"
#include "sheet/sheet.h"
#include "support/form_input.h"

namespace lora::files {
namespace {

constexpr int MessageRow = 10;
constexpr int TextModeRows = 25;

void PrintAt(sheet::Program& p, int row, int col, std::string_view text) {
  p.screen.Locate(row, col);
  p.screen.Print(text);
}

// The highlighted entry in the last row, the entries before it above it,
// blanks where there are none.
void ShowCatalogue(sheet::Program& p) {
  p.screen.SetCursorVisible(false);
  int index = p.CatalogueIndex;
  for (int row = p.ed.lastRow; row >= p.ed.firstRow; --row, --index)
    PrintAt(p, row, CatalogueCol, index >= 1 ? p.CatalogueNames[index] : std::string(12, ' '));
}

// The title line of the highlighted file in the title row: a line of 65
// characters as it stands, the warning for anything else and for a file
// that cannot be read, nothing for an empty file. The warning is shorter
// than a title and leaves the end of the one before it visible.
void ShowHighlightedTitle(sheet::Program& p) {
  const TitleProbe probe = ReadTitleLine(p.machine.Files(), p.CatalogueFiles[p.CatalogueIndex]);
  p.screen.SetColor(sheet::TextFore, sheet::KeyLineBack);
  if (probe.kind == TitleProbe::Line && static_cast<int>(probe.line.size()) == core::TitleLength) {
    PrintAt(p, p.ed.titleRow, sheet::LabelCol, probe.line);
  } else if (probe.kind != TitleProbe::Empty) {
    PrintAt(p, p.ed.titleRow, sheet::LabelCol, "Warnung: Keine Lorandixdatei!");
  }
  p.screen.SetColor(sheet::TextFore, sheet::TextBack);
}

void ShowNoFilesMessage(sheet::Program& p) {
  BeginMessageScreen(p);
  if (p.ed.requiresVga) p.machine.TextMode(TextModeRows);
  p.screen.Clear();
  p.screen.Locate(MessageRow, 1);
  p.screen.SetColor(15, 12);
  p.screen.PrintLine("Keine passenden Namen mit Maske " + p.CatalogueMask + " gefunden!");
  p.screen.SetColor(7, 1);
  p.screen.PrintLine("");
  p.screen.PrintLine("Wahrscheinlich alle DAT-Dateien inkl. LORANDIX.DAT gel\x94scht");
  EndMessageScreen(p);
}

}  // namespace

std::string CatalogueEntry(std::string_view fileName) {
  std::string entry = platform::Cp437Upper(fileName.substr(0, fileName.find('.')));
  entry.resize(8, ' ');
  return entry + ".DAT";
}

bool ScanCatalogue(sheet::Program& p) {
  std::size_t all = 0;
  const std::vector<std::string> found = p.machine.Files().Search(p.CatalogueMask, CatalogueMaxCount, &all);
  p.CatalogueFound = static_cast<int>(std::min<std::size_t>(all, INT_MAX));
  p.CatalogueNames.assign(CatalogueMaxCount + 1, std::string());
  p.CatalogueFiles.assign(CatalogueMaxCount + 1, std::string());
  p.CatalogueCount = static_cast<int>(found.size());
  for (int i = 1; i <= p.CatalogueCount; ++i) {
    p.CatalogueFiles[i] = found[i - 1];
    p.CatalogueNames[i] = CatalogueEntry(found[i - 1]);
  }
  if (p.CatalogueCount == 0) {
    ShowNoFilesMessage(p);
    return false;
  }
  return true;
}

CatalogueChoice PickCatalogueEntry(sheet::Program& p) {
  const sheet::KeyTable& k = p.keys;
  p.CatalogueIndex = p.CatalogueCount;
  ShowCatalogue(p);
  p.screen.Locate(p.ed.keyRow1, 8);
  p.screen.SetCursorVisible(false);
  p.screen.Print("Titel mit Pfeil- und Bild-Tasten ausw\x84hlen und mit F10 best\x84tigen!");
  if (p.CatalogueFound > p.CatalogueCount) {
    // The list holds the first 1000 by name; the user learns of the rest.
    p.screen.Locate(p.ed.keyRow2, 8);
    p.screen.Print("Nur die ersten " + std::to_string(p.CatalogueCount) + " von " + std::to_string(p.CatalogueFound) +
                   " DAT-Dateien in der Liste (nach Namen)!");
  }

  for (;;) {
    std::string field = p.CatalogueNames[p.CatalogueIndex];
    p.screen.SetCursorVisible(false);
    ShowHighlightedTitle(p);
    const std::string key =
        support::BASFORMINPUT(p.machine, field, p.ed.lastRow, CatalogueCol, sheet::EditAttr, sheet::NormalAttr);
    p.screen.SetColor(sheet::TextFore, sheet::TextBack);

    // The entry comes from the list; what was typed into the field is not used.
    if (key == k.F[10] || key == k.Enter || key == k.Esc) return {p.CatalogueNames[p.CatalogueIndex], key};
    int& index = p.CatalogueIndex;
    if (key == k.Up) {
      if (index > 1) --index;
    } else if (key == k.PgUp) {
      index = CataloguePageStep < index ? index - CataloguePageStep : 1;
    } else if (key == k.Down) {
      if (index < p.CatalogueCount) ++index;
    } else if (key == k.PgDn) {
      index = index < p.CatalogueCount - CataloguePageStep ? index + CataloguePageStep : p.CatalogueCount;
    } else {
      continue;
    }
    ShowCatalogue(p);
  }
}

}  // namespace lora::files
