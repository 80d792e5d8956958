// The title catalogue: the calculation files of the directory as a column
// of names on the right of the sheet, with the title of the highlighted
// file shown in the title row as a guide.
#pragma once

#include <string>

#include "sheet/program.h"

namespace lora::files {

inline constexpr int CatalogueCol = 66;
inline constexpr int CataloguePageStep = 10;
inline constexpr int CatalogueMaxCount = 1000;

// The catalogue entry of a file name: the base name in upper case, padded
// to 8 characters, then ".DAT" ("abc.dat" gives "ABC     .DAT").
std::string CatalogueEntry(std::string_view fileName);

// Fills the catalogue from the directory search (sorted by name, the first
// 1000) and counts the calculation files of the folder. Returns false when the directory holds no calculation file; then
// it has shown the two-line message on a cleared screen, waited for a key
// and cleared the screen for the sheet to be redrawn.
bool ScanCatalogue(sheet::Program& p);

struct CatalogueChoice {
  std::string entry;  // the highlighted entry (12 characters)
  std::string key;    // F10, Enter or Esc
};

// Lets the user walk through the catalogue with Up, Down, Page Up and Page
// Down, starting at the last entry; F10 or Enter chooses the highlighted
// entry, Esc cancels. Where the folder holds more files than the list, the
// second key line says how many. p.CatalogueIndex is the entry chosen.
CatalogueChoice PickCatalogueEntry(sheet::Program& p);

}  // namespace lora::files
