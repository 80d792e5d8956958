/*
 * The two calls bracket the caller's own printing: the ticker stops first and restarts only once
 * the screen is cleared.
 */
#include "files/message_screen.h"

#include "sheet/sheet.h"

namespace lora::files {

void BeginMessageScreen(sheet::Program& p) { p.machine.StopTicker(); }

void EndMessageScreen(sheet::Program& p) {
  p.screen.SetCursorVisible(false);
  p.machine.WaitKey();
  p.machine.TextMode(p.ed.screenRows);
  p.screen.SetColor(sheet::TextFore, sheet::TextBack);
  p.screen.Clear();
  p.machine.StartTicker();
}

}  // namespace lora::files
