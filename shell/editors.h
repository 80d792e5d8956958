// The dialogs the sheet opens over itself: the detail items (Tab), the
// constants (F3 in the general edition), the title line (F2, Up on the first
// field) and the help text (F1). Each reads the keyboard through the field
// editor or the machine's waits, so the clock keeps ticking. Those that cover
// the sheet leave its repainting to the caller (RefreshSheet).
#pragma once

#include <string>

#include "sheet/program.h"
#include "shell/form.h"

namespace lora::shell {

// The 20 detail items, label and amount each, over the left half of the
// sheet; F10 or Esc leaves, and the group sums are carried into the sheet.
void DetailItemsEditor(sheet::Program& p);

// What a key does in the detail items, at the label (field 0) or the amount
// (field 1) of an item. The label's key leaves on F10 or Esc and otherwise
// leads to the amount; the amount's key goes to the next item on Enter,
// Down or Tab, to the one before on Up or Shift-Tab, leaves on F10 or Esc,
// and any other key edits the same item again. A move always lands in the
// label.
Reaction DetailItemsKey(const sheet::KeyTable& k, const std::string& key, const FormPosition& at);

// The five rates of the general edition; any key but Enter, Up and Down
// leaves.
void ConstantsEditor(sheet::Program& p);

// What a key does in the constants editor: Enter and Down go to the next
// rate, Up to the one before; every other key leaves.
Reaction ConstantsKey(const sheet::KeyTable& k, const std::string& key);

// The title line edited in place, with today's date stamped into its end
// when that is still blank.
void TitleLineEditor(sheet::Program& p);

// Alt+A: the print runs asked for in the key lines (Esc cancels), then the
// grid of the sheet's profit per print run and sell-through level over the
// result panel until a key. The sheet is the caller's to put back.
void PrintRunGridDialog(sheet::Program& p);

// The help file "LORANDIX.HLP" in pages of 20 lines inside the frame: F1 for
// the next page, Esc to stop. Without a usable file in the current directory
// the installed copy is shown; without either, "Hilfe-Datei fehlt!".
void HelpViewer(sheet::Program& p);

}  // namespace lora::shell
