// The one state of a running main program, made at start-up: the
// calculation record and result table, the edition settings, the key table,
// the graphics mode, the chart step, the file-dialog state and the machine.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/calc_record.h"
#include "platform/machine.h"
#include "sheet/edition.h"

namespace lora::sheet {

// The keys every dialog compares against, as texts of one or two characters.
struct KeyTable {
  std::string LineEnd;  // carriage return and line feed (a text, not a key)
  std::string Enter, Tab, ShiftTab, Up, Down, Esc;
  std::array<std::string, 11> F;  // F[1] .. F[10]
  std::string PgUp, PgDn;
};

KeyTable MakeKeyTable();

// The name of the last calculation file saved or loaded.
struct FileDialogState {
  bool HasCurrentFile = false;
  std::string CurrentFileName;                // upper case, normally 8 characters
  std::string DefaultFileName = "LORANDIX";   // offered before any save or load
  // The record as it stood at start-up or at the last save or load.
  core::CalcRecord savedRecord;
  // The calculation file on the sheet: the one last loaded or saved, by its
  // name on disk, with what it held then. Saving over it asks nothing while
  // it still holds that and the sheet's title is its title; every other
  // file is replaced only when the user says so.
  struct SheetFile {
    std::string diskName;
    platform::FileContents contents;
  };
  std::optional<SheetFile> sheetFile;
};

// Start-up fills the tables; until then they are empty.
struct Program {
  Program(const EditionSettings& settings, platform::Machine& machine);

  const EditionSettings& ed;
  platform::Machine& machine;
  platform::TextScreen& screen;

  core::CalcRecord record;
  core::ResultTable results;
  KeyTable keys;
  int GraphicsMode = 0;  // display mode of the charts; 0: none
  double ChartStep = 1.0;
  FileDialogState files;

  // The folder the programs' data files are installed in; the help viewer
  // shows the help file from there when the current directory has none.
  // Empty: no installed copy.
  std::filesystem::path InstalledDataDir;

  // The title catalogue of the load dialog: entries 1 to CatalogueCount
  // (index 0 unused) as shown, "ABC     .DAT", and the real names on disk
  // they were made from, at the same indices.
  std::vector<std::string> CatalogueNames;
  std::vector<std::string> CatalogueFiles;
  std::string CatalogueMask;
  int CatalogueCount = 0;
  int CatalogueFound = 0;  // calculation files in the folder, also beyond the list's 1000
  int CatalogueIndex = 0;
};

// Whether the calculation differs from what was last saved or loaded (or
// from the empty calculation of the start).
bool HasUnsavedChanges(const Program& p);
// The calculation now on the sheet is the one on disk.
void MarkSaved(Program& p);

}  // namespace lora::sheet
