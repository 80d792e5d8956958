/*
 * Grades modes by the colours they need: 16 colours admit mode 12 but not 13, and unlisted numbers
 * are refused.
 */
#include "platform/display.h"

namespace lora::platform {

bool ModeCanBeEntered(int mode, int colours) {
  switch (mode) {
    case 0:
    case 2:
    case 10:
    case 11:
      return true;
    case 1:
    case 7:
    case 8:
    case 9:
    case 12:
      return colours >= 8;
    case 13:
      return colours >= 256;
    default:
      return false;
  }
}

}  // namespace lora::platform
