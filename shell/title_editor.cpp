/*
 * Lets the user edit the sheet's title in its own row, on a copy that goes back into the record
 * whichever key ends the edit, Esc included.
 */
#include <cstdio>

#include "sheet/sheet.h"
#include "shell/editors.h"
#include "support/form_input.h"

namespace lora::shell {
using namespace sheet;

void TitleLineEditor(Program& p) {
  constexpr std::size_t StampAt = 54;  // positions 55 to 64; 65 stays blank
  constexpr std::size_t FreeEnd = 11;  // positions 55 to 65 must be blank

  std::string text = p.record.titleLine;
  if (text.size() != core::TitleLength) text.assign(core::TitleLength, ' ');
  if (text.find_first_not_of(' ', core::TitleLength - FreeEnd) == std::string::npos) {
    const platform::LocalTime today = p.machine.GetClock().Now();
    char stamp[16];
    // The remainders cap the digits, so a date such as 05.03.2024 fills exactly the 10 characters
    // replaced.
    std::snprintf(stamp, sizeof stamp, "%02d.%02d.%04d", today.day % 100, today.month % 100, today.year % 10000);
    text.replace(StampAt, 10, stamp);
  }
  support::BASFORMINPUT(p.machine, text, p.ed.titleRow, LabelCol, EditAttr, NormalAttr);
  p.screen.SetCursorVisible(false);
  p.record.titleLine = text;
}

}  // namespace lora::shell
