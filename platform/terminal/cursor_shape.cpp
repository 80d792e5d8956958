/*
 * Reads from terminfo how the cursor's shape can be changed: through Ss strings, or failing that
 * through a distinct cvvis.
 */
#include "platform/terminal/cursor_shape.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <cstring>

#include "platform/terminal/terminfo.h"

namespace lora::platform::terminal {

CursorShapes CursorShapes::FromTerminfo() {
  CursorShapes c;
  if (const char* ss = Capability("Ss")) {
    c.block = Expand(tiparm(ss, 1));      // blinking block
    c.underline = Expand(tiparm(ss, 3));  // blinking underline
    const char* se = Capability("Se");
    // Without Se, Ss with 0 serves as the reset.
    c.reset = se ? Expand(se) : Expand(tiparm(ss, 0));
  } else {
    const char* vvis = Capability("cvvis");
    const char* norm = Capability("cnorm");
    // Equal strings would make curs_set 2 look like 1.
    c.veryVisible = vvis != nullptr && norm != nullptr && std::strcmp(vvis, norm) != 0;
  }
  return c;
}

}  // namespace lora::platform::terminal
