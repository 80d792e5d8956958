// The editing loop of the sheet and the table of what its keys do.
#pragma once

#include <string>
#include <vector>

#include "sheet/program.h"
#include "shell/form.h"

namespace lora::shell {

// What a key of the sheet does on the input field `fieldIndex`; the reaction
// tells the loop where to go on, what to draw again and whether the program
// ends. Dialogs draw themselves; restoring the sheet after them is the
// loop's.
using SheetAction = Reaction (*)(sheet::Program& p, int fieldIndex);

struct SheetCommand {
  std::string key;
  SheetAction action;
};

// The keys of the sheet in the edition's settings (F3 differs); keys not in
// the table do nothing.
std::vector<SheetCommand> SheetCommands(const sheet::Program& p);

// The editing loop of the sheet; returns when the program is to end.
void EditingLoop(sheet::Program& p);

}  // namespace lora::shell
