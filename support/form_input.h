// The field editor through which every dialog reads the keyboard.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/machine.h"

namespace lora::support {

// Misuse that the caller should have prevented. The message has already been
// written on the screen; the program ends.
class ParameterError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Edits `fieldText` in place at `row`, `column` of the text screen and returns
// the key that ended the edit (Enter, Tab, Shift-Tab, Up, Down, Esc, Page Up,
// Page Down, F1 … F10), exactly as the keyboard delivered it. The text keeps
// its length. The field is shown in `editAttr` while it is edited and in
// `normalAttr` afterwards (an attribute of 0 or less leaves the colours as
// they are); with both attributes given the cursor goes back to where it was.
//
// A field of width 0, at row 0 or column 0, below row 43 or past column 80
// writes "Falsche Parameter beim Aufruf von BASFORMINPUT!" and throws
// ParameterError.
std::string BASFORMINPUT(platform::Machine& machine, std::string& fieldText, int row, int column,
                         int editAttr, int normalAttr);

}  // namespace lora::support
