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

void ShowKeyLineMessage(sheet::Program& p, std::string_view first, std::string_view second) {
  sheet::ClearKeyLines(p);
  p.screen.Locate(p.ed.keyRow1, sheet::LabelCol);
  p.screen.Print(first);
  p.screen.Locate(p.ed.keyRow2, sheet::LabelCol);
  p.screen.Print(second);
  p.screen.SetCursorVisible(true);
  p.machine.WaitKey();
  p.screen.SetCursorVisible(false);
  sheet::ShowKeyLines(p);
}

}  // namespace lora::files
