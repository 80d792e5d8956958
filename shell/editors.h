// The dialogs the sheet opens over itself: the detail items (Tab), the
// constants (F3 in the general edition), the title line (F2, Up on the first
// field) and the help text (F1). Each reads the keyboard through the field
// editor or the machine's waits, so the clock keeps ticking. Those that cover
// the sheet leave its repainting to the caller (RefreshSheet).
#pragma once

#include "sheet/program.h"

namespace lora::shell {

// The 20 detail items, label and amount each, over the left half of the
// sheet; F10 or Esc leaves, and the group sums are carried into the sheet.
void DetailItemsEditor(sheet::Program& p);

// The five rates of the general edition; any key but Enter, Up and Down
// leaves.
void ConstantsEditor(sheet::Program& p);

// The title line edited in place, with today's date stamped into its end
// when that is still blank.
void TitleLineEditor(sheet::Program& p);

// The help file "LORANDIX.HLP" in pages of 20 lines inside the frame: F1 for
// the next page, Esc to stop. Without a usable file in the current directory
// the installed copy is shown; without either, "Hilfe-Datei fehlt!".
void HelpViewer(sheet::Program& p);

}  // namespace lora::shell
