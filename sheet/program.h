// The state of a running main program: the calculation (sheet/calculation.h)
// and what shows it.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "sheet/calculation.h"
#include "sheet/edition.h"

namespace lora::sheet {

// The keys every dialog compares against, as texts of one or two characters.
struct KeyTable {
  std::string LineEnd;  // carriage return and line feed (a text, not a key)
  std::string Enter, Tab, ShiftTab, Up, Down, Esc;
  std::array<std::string, 11> F;  // F[1] .. F[10]
  std::string PgUp, PgDn;
  std::string AltA;  // the print-run grid
};

KeyTable MakeKeyTable();

// The running main program: the calculation and the screen side that shows
// it (the machine with its screen, the key table, the graphics mode and the
// chart step, the catalogue of the load dialog), made complete in one place.
struct Program : Calculation {
  Program(const EditionSettings& settings, platform::Machine& machine);

  platform::Machine& machine;
  platform::TextScreen& screen;

  KeyTable keys;
  int GraphicsMode = 0;  // display mode of the charts; 0: none
  double ChartStep = 1.0;
  // The print runs last typed for the print-run grid (Alt+A), offered again.
  std::string PrintRunsTyped;
  // A note stands in the second key line in place of its keys (F8's
  // „LORANDIX.PDF geschrieben.“) until the sheet's next key.
  bool KeyLineNoteShown = false;

  // The folder the programs' data files are installed in; the help viewer
  // shows the help file from there when the current directory has none.
  // Empty: no installed copy.
  std::filesystem::path InstalledDataDir;

  // The title catalogue of the load dialog: entries 1 to CatalogueCount
  // (index 0 unused) as shown, "ABC     .DAT", and the real names on disk
  // they were made from, at the same indices.
  std::vector<std::string> CatalogueNames;
  std::vector<std::string> CatalogueFiles;
  std::string CatalogueMask = "????????.dat";
  int CatalogueCount = 0;
  int CatalogueFound = 0;  // calculation files in the folder, also beyond the list's 1000
  int CatalogueIndex = 0;
};

}  // namespace lora::sheet
