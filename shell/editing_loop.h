// The editing loop of the sheet and the table of what its keys do.
#pragma once

#include <string>
#include <vector>

#include "sheet/program.h"

namespace lora::shell {

// Where the loop stands: the current input field, and whether the program
// is to end.
struct LoopState {
  int fieldIndex = 0;
  bool end = false;
};

using SheetAction = void (*)(sheet::Program& p, LoopState& loop);

// One key of the sheet: what it does, and whether the sheet is redrawn
// (RefreshSheet) afterwards because the action covered it.
struct SheetCommand {
  std::string key;
  SheetAction action;
  bool refresh;
};

// The keys of the sheet in the edition's settings (F3 differs); keys not in
// the table do nothing.
std::vector<SheetCommand> SheetCommands(const sheet::Program& p);

// The editing loop of the sheet; returns when the program is to end.
void EditingLoop(sheet::Program& p);

}  // namespace lora::shell
