// Which numbered display modes a terminal can show: the one rule that the
// main programs' start-up and the display-mode probe share.
#pragma once

namespace lora::platform {

// Mode 0 is the text mode; 1, 2, 7 … 13 are the graphics modes of the
// display service. `colours` is the number of colours the terminal shows.
//  - two-colour modes 2, 10, 11: always;
//  - 16-colour modes 7, 8, 9, 12 and the 4-colour mode 1: at least 8 colours
//    (the bright eight through bold or bright codes);
//  - mode 13 (256 colours): at least 256 colours.
bool ModeCanBeEntered(int mode, int colours);

}  // namespace lora::platform
